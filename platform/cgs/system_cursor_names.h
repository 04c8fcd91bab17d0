#pragma once
// The window server's numbered built-in cursors and the names CGSCursorNameForSystemCursor
// gives them: a few by name, the rest "com.apple.cursor.<number>"; 38 and 47 are unused.
// Every backend answers with this table.

#include <cstdint>
#include <map>
#include <string>

namespace vd::cgs {

inline const std::map<std::int32_t, std::string>& systemCursorNames() {
    static const std::map<std::int32_t, std::string> table = [] {
        std::map<std::int32_t, std::string> made{
            {0, "com.apple.coregraphics.Arrow"},    {1, "com.apple.coregraphics.IBeam"},
            {2, "com.apple.coregraphics.IBeamXOR"}, {3, "com.apple.coregraphics.Alias"},
            {4, "com.apple.coregraphics.Copy"},     {5, "com.apple.coregraphics.Move"},
            {6, "com.apple.coregraphics.ArrowCtx"}, {7, "com.apple.coregraphics.Wait"},
            {8, "com.apple.coregraphics.Empty"},    {100, "com.apple.coregraphics.ArrowS"},
            {101, "com.apple.coregraphics.IBeamS"},
        };
        for (std::int32_t id = 9; id <= 49; ++id)
            if (id != 38 && id != 47)
                made[id] = "com.apple.cursor." + std::to_string(id);
        return made;
    }();
    return table;
}

} // namespace vd::cgs
