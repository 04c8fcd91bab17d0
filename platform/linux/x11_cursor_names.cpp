/*
 * Maps cursor identifiers, and numeric system cursor IDs through cgs::systemCursorNames, to groups
 * of X cursor names. One table of groups, built on first use, ties several identifiers to one name
 * list. namesForIdentifier, allNames and groupOfName all read from that table, and the first two
 * cache their own results in function-local statics. Any lookup that finds nothing returns the
 * same empty vector, so callers always get a reference that outlives the call.
 */
#include "platform/linux/x11_cursor_names.h"

#include "platform/cgs/system_cursor_names.h"

#include <map>
#include <set>

namespace vd::x11cursors {

namespace {

struct Group {
    std::vector<std::string> identifiers;
    std::vector<std::string> names;
};

std::string numbered(int id) {
    // For example, numbered(13) gives the common identifier prefix followed by "13".
    return "com.apple.cursor." + std::to_string(id);
}

// Numbered cursors that are known only by their number, with their X names.
const std::vector<std::pair<int, std::vector<std::string>>>& numberedOnlyGroups() {
    // Each entry becomes a group with a single numbered identifier. Numbers missing both here and
    // from the explicit groups below map to no names.
    static const std::vector<std::pair<int, std::vector<std::string>>> groups{
        {10, {"not-allowed", "crossed_circle"}},
        {11, {"grabbing", "closedhand"}},
        {12, {"openhand", "grab"}},
        {13, {"hand2", "pointer", "hand1"}},
        {14, {"progress", "left_ptr_watch"}},
        {17, {"left_side"}},
        {18, {"right_side"}},
        {19, {"col-resize"}},
        {20, {"crosshair", "cross", "tcross"}},
        {21, {"top_side"}},
        {22, {"bottom_side"}},
        {23, {"row-resize"}},
        {24, {"context-menu"}},
        {26, {"vertical-text"}},
        {27, {"e-resize"}},
        {28, {"ew-resize", "sb_h_double_arrow", "h_double_arrow", "size_hor"}},
        {29, {"ne-resize", "top_right_corner"}},
        {30, {"nesw-resize", "fd_double_arrow", "size_bdiag"}},
        {31, {"n-resize"}},
        {32, {"ns-resize", "sb_v_double_arrow", "v_double_arrow", "size_ver"}},
        {33, {"nw-resize", "top_left_corner"}},
        {34, {"nwse-resize", "bd_double_arrow", "size_fdiag"}},
        {35, {"se-resize", "bottom_right_corner"}},
        {36, {"s-resize"}},
        {37, {"sw-resize", "bottom_left_corner"}},
        {39, {"w-resize"}},
        {40, {"help", "question_arrow", "left_ptr_help"}},
        {41, {"cell", "plus"}},
        {42, {"zoom-in"}},
        {43, {"zoom-out"}},
        {44, {"all-scroll", "fleur", "size_all"}},
    };
    return groups;
}

const std::vector<Group>& groups() {
    // The lambda runs once, under C++ thread-safe static initialization. The table is never
    // changed afterwards, which keeps the pointers taken by namesForIdentifier valid.
    static const std::vector<Group> table = [] {
        std::vector<Group> made{
            {{"com.apple.coregraphics.Arrow", "com.apple.coregraphics.GlobalCurrent",
              "com.apple.coregraphics.ConnectionCurrent", "com.apple.coregraphics.ArrowCtx",
              "com.apple.coregraphics.ArrowS", numbered(0), numbered(6), numbered(100)},
             {"left_ptr", "default", "arrow", "top_left_arrow"}},
            {{"com.apple.coregraphics.IBeam", "com.apple.coregraphics.IBeamXOR",
              "com.apple.coregraphics.IBeamS", numbered(1), numbered(101)},
             {"xterm", "text"}},
            {{"com.apple.coregraphics.Alias", numbered(3)}, {"alias", "dnd-link", "link"}},
            {{"com.apple.coregraphics.Copy", numbered(4)}, {"copy", "dnd-copy"}},
            {{"com.apple.coregraphics.Move", numbered(5)}, {"move", "dnd-move"}},
            {{"com.apple.coregraphics.Wait", numbered(7)}, {"watch", "wait"}},
        };
        // These groups are appended after the explicit ones, so groupOfName and allNames meet the
        // explicit groups' names first.
        for (const auto& [id, names] : numberedOnlyGroups())
            made.push_back({{numbered(id)}, names});
        return made;
    }();
    return table;
}

const std::vector<std::string> kNoNames;

} // namespace

const std::vector<std::string>& namesForIdentifier(const std::string& identifier) {
    // The map holds pointers into the static groups table instead of copies; emplace keeps the
    // first group for an identifier listed twice.
    static const std::map<std::string, const std::vector<std::string>*> byIdentifier = [] {
        std::map<std::string, const std::vector<std::string>*> made;
        for (const auto& group : groups())
            for (const auto& identifier : group.identifiers)
                made.emplace(identifier, &group.names);
        return made;
    }();
    const auto it = byIdentifier.find(identifier);
    // Unknown identifiers get kNoNames, a namespace-scope empty vector, so the returned reference
    // never dangles.
    return it == byIdentifier.end() ? kNoNames : *it->second;
}

const std::vector<std::string>& allNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> made;
        // The set drops names that appear in more than one group, while the vector keeps them in
        // first-seen order.
        std::set<std::string> seen;
        for (const auto& group : groups())
            for (const auto& name : group.names)
                if (seen.insert(name).second)
                    made.push_back(name);
        return made;
    }();
    return names;
}

const std::vector<std::string>& groupOfName(const std::string& name) {
    // A linear scan runs on every call; a name found in two groups returns the first group's list.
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
    // Negative or too large IDs are rejected before the table lookup; kMaxCoreCursorID itself is
    // still looked up.
    if (cursorID < 0 || cursorID > kMaxCoreCursorID)
        return kNoNames;
    const auto identifier = systemCursorIdentifier(cursorID);
    // An ID that the system table knows, but whose identifier belongs to no group, also yields
    // kNoNames.
    return identifier ? namesForIdentifier(*identifier) : kNoNames;
}

} // namespace vd::x11cursors
