/*
 * Maps cursor identifiers to the X cursor names a theme loads, from one static table built on
 * first use. groups() holds the table: six named groups first, then each numbered-only row
 * appended in order. namesForIdentifier indexes the table by identifier, allNames and groupOfName
 * scan it in order, and namesForCoreCursor goes from a core cursor number to an identifier and
 * then to its names. Every lookup returns a reference into the static table or into the shared
 * empty list, so the results stay valid for the life of the process.
 */
#include "platform/x11/x11_cursor_names.h"

#include "platform/cgs/system_cursor_names.h"

#include <algorithm>
#include <map>
#include <set>

namespace vd::x11cursors {

namespace {

// One row of the table: every identifier listed shares the same X names, and the first name is the
// main one.
struct Group {
    std::vector<std::string> identifiers;
    std::vector<std::string> names;
};

// Builds the identifier of a numbered cursor by appending the decimal number to a fixed prefix.
std::string numbered(int id) {
    return "com.apple.cursor." + std::to_string(id);
}

// Numbered cursors that are known only by their number, with their X names.
const std::vector<std::pair<int, std::vector<std::string>>>& numberedOnlyGroups() {
    // These rows each have a single identifier derived from the number, so they are kept as pairs
    // and turned into Groups by groups().
    static const std::vector<std::pair<int, std::vector<std::string>>> groups{
        {10, {"not-allowed", "crossed_circle", "03b6e0fcb3499374a867c041f52298f0"}},
        {11, {"grabbing", "closedhand", "fcf21c00b30f7e3f83fe0dfd12e71cff"}},
        {12, {"openhand", "grab", "5aca4d189052212118709018842178c0"}},
        {13,
         {"hand2", "pointer", "hand1", "hand", "pointing_hand", "9d800788f1b08800ae810202380a0822",
          "e29285e634086352946a0e7090d73106"}},
        {14,
         {"progress", "left_ptr_watch", "half-busy", "08e8e1c95fe2fc01f976f1e063a24ccd",
          "3ecb610c1bf2410f44200f48c40d3599", "00000000000000020006000e7e9ffc3f"}},
        {17, {"left_side"}},
        {18, {"right_side"}},
        {19, {"col-resize", "split_h", "14fef782d02440884392942c11205230"}},
        {20, {"crosshair", "cross", "tcross"}},
        {21, {"top_side"}},
        {22, {"bottom_side"}},
        {23, {"row-resize", "split_v", "2870a09082c103050810ffdffffe0204"}},
        {24, {"context-menu"}},
        {26, {"vertical-text"}},
        {27, {"e-resize"}},
        {28,
         {"ew-resize", "sb_h_double_arrow", "h_double_arrow", "size_hor", "size-hor",
          "028006030e0e7ebffc7f7070c0600140"}},
        {29, {"ne-resize", "top_right_corner"}},
        {30,
         {"nesw-resize", "fd_double_arrow", "size_bdiag", "size-bdiag", "fcf1c3c7cd4491d801f1e1c78f100000"}},
        {31, {"n-resize"}},
        {32,
         {"ns-resize", "sb_v_double_arrow", "v_double_arrow", "size_ver", "size-ver",
          "00008160000006810000408080010102"}},
        {33, {"nw-resize", "top_left_corner"}},
        {34,
         {"nwse-resize", "bd_double_arrow", "size_fdiag", "size-fdiag", "c7088f0f3e6c8088236ef8e1e3e70000"}},
        {35, {"se-resize", "bottom_right_corner"}},
        {36, {"s-resize"}},
        {37, {"sw-resize", "bottom_left_corner"}},
        {39, {"w-resize"}},
        {40,
         {"help", "question_arrow", "left_ptr_help", "whats_this", "5c6cd98b3f3ebcb1f9c7f1c204630408",
          "d9ce0ab605698f320427677b458ad60b"}},
        {41, {"cell", "plus"}},
        {42, {"zoom-in"}},
        {43, {"zoom-out"}},
        {44, {"all-scroll", "fleur", "size_all", "size-all"}},
    };
    return groups;
}

const std::vector<Group>& groups() {
    // Built once, by a function-local static, on the first call; its order is the order allNames
    // reports and decides which group groupOfName finds first.
    static const std::vector<Group> table = [] {
        std::vector<Group> made{
            {{"com.apple.coregraphics.Arrow", "com.apple.coregraphics.GlobalCurrent",
              "com.apple.coregraphics.ConnectionCurrent", "com.apple.coregraphics.ArrowCtx",
              "com.apple.coregraphics.ArrowS", numbered(0), numbered(6), numbered(100)},
             {"left_ptr", "default", "arrow", "top_left_arrow"}},
            {{"com.apple.coregraphics.IBeam", "com.apple.coregraphics.IBeamXOR",
              "com.apple.coregraphics.IBeamS", numbered(1), numbered(101)},
             {"xterm", "text", "ibeam"}},
            {{"com.apple.coregraphics.Alias", numbered(3)},
             {"alias", "dnd-link", "link", "3085a0e285430894940527032f8b26df",
              "640fb0e74195791501fd1ed57b41487f", "0876e1c15ff2fc01f906f1c363074c0f"}},
            {{"com.apple.coregraphics.Copy", numbered(4)},
             {"copy", "dnd-copy", "1081e37283d90000800003c07f3ef6bf", "6407b0e94181790501fd1e167b474872",
              "08ffe1cb5fe6fc01f906f1c063814ccf"}},
            {{"com.apple.coregraphics.Move", numbered(5)},
             {"move", "dnd-move", "4498f0e0c1937ffe01fd06f973665830", "9081237383d90e509aa00f00170e968f"}},
            // Busy cursors belong only to identifiers that are never decorated: the numbered
            // 7 is left without X names, so that nothing it is given ever shows.
            {{"com.apple.coregraphics.Wait"}, {"watch", "wait"}},
        };
        // Numbered-only rows follow the six named ones, so their names come after those names in
        // allNames.
        for (const auto& [id, names] : numberedOnlyGroups())
            made.push_back({{numbered(id)}, names});
        return made;
    }();
    return table;
}

// The one empty list every lookup returns on a miss, held at namespace scope so a returned
// reference to it stays valid.
const std::vector<std::string> kNoNames;

} // namespace

const std::vector<std::string>& namesForIdentifier(const std::string& identifier) {
    // Pointers into the static table stay valid because that table is never changed once built;
    // emplace keeps the first group for an identifier listed twice.
    static const std::map<std::string, const std::vector<std::string>*> byIdentifier = [] {
        std::map<std::string, const std::vector<std::string>*> made;
        for (const auto& group : groups())
            for (const auto& identifier : group.identifiers)
                made.emplace(identifier, &group.names);
        return made;
    }();
    const auto it = byIdentifier.find(identifier);
    return it == byIdentifier.end() ? kNoNames : *it->second;
}

const std::vector<std::string>& allNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> made;
        // The set drops repeats while made keeps first-seen order, so a name in two groups appears
        // once, at its first place.
        std::set<std::string> seen;
        for (const auto& group : groups())
            for (const auto& name : group.names)
                if (seen.insert(name).second)
                    made.push_back(name);
        return made;
    }();
    return names;
}

bool isBusyName(const std::string& name) {
    // Busy names are the union of the Wait group's names and the numbered 14 group's names, looked
    // up on each call.
    const auto& wait = namesForIdentifier("com.apple.coregraphics.Wait");
    const auto& progress = namesForIdentifier(numbered(14));
    return std::find(wait.begin(), wait.end(), name) != wait.end() ||
           std::find(progress.begin(), progress.end(), name) != progress.end();
}

const std::vector<std::string>& groupOfName(const std::string& name) {
    // A linear scan; a name in more than one group gets the first such group in table order.
    for (const auto& group : groups())
        for (const auto& member : group.names)
            if (member == name)
                return group.names;
    return kNoNames;
}

std::optional<std::string> systemCursorIdentifier(std::int32_t cursorID) {
    const auto& table = cgs::systemCursorNames();
    const auto it = table.find(cursorID);
    if (it == table.end())
        return std::nullopt;
    return it->second;
}

const std::vector<std::string>& namesForCoreCursor(std::int32_t cursorID) {
    // The range check comes first, so a negative number or one above kMaxCoreCursorID never
    // reaches the identifier lookup.
    if (cursorID < 0 || cursorID > kMaxCoreCursorID)
        return kNoNames;
    const auto identifier = systemCursorIdentifier(cursorID);
    // A number the system table lacks gives the empty list, as does an identifier that has no
    // group.
    return identifier ? namesForIdentifier(*identifier) : kNoNames;
}

} // namespace vd::x11cursors
