// The badge of VavedozaveDavi beside the pointer, drawn by KWin over every window; shared by the
// entries for each KWin script API (plasma5/, plasma6/), which hand it KWin's workspace and a
// DBusCall.
//
// The program is the brain: it serves the badge picture (its renderer's, a data: URL) and where it
// sits from the pointer's tip, over the session bus (WatchBadge, docs/kwin-script.md). The badge
// holds one call to it at a time; the program answers when its badge changes (or after a while,
// unchanged). When the program goes for any reason the call fails at once: the badge goes and
// nothing more is done until the program, when it starts again, has KWin load the script again.
import QtQuick 2.15
import QtQuick.Window 2.15

Item {
    id: root

    // KWin's workspace (cursorPos, cursorPosChanged) and a DBusCall for the program's WatchBadge.
    property QtObject kwinWorkspace
    property QtObject watch
    property string shownKey: ""
    property point offset: Qt.point(0, 0)

    function follow() {
        const tip = kwinWorkspace.cursorPos;
        badge.x = tip.x + offset.x;
        badge.y = tip.y + offset.y;
    }

    // (s key, s picture, i left, i top, i width, i height)
    function take(reply) {
        if (!reply || reply.length !== 6) {
            stop();
            return;
        }
        if (reply[0] !== shownKey) {
            shownKey = reply[0];
            if (reply[1] === "" || reply[4] <= 0 || reply[5] <= 0) {
                badge.hide();
                picture.source = "";
            } else {
                offset = Qt.point(reply[2], reply[3]);
                badge.width = reply[4];
                badge.height = reply[5];
                picture.source = reply[1];
                follow();
                badge.show();
            }
        }
        watch.arguments = [shownKey];
        watch.call();
    }

    function stop() {
        badge.hide();
        picture.source = "";
        shownKey = "";
    }

    Connections {
        target: root.watch
        function onFinished(returnValue) { root.take(returnValue); }
        function onFailed() { root.stop(); }
    }

    // Only while a badge shows: one move per motion event.
    Connections {
        target: root.kwinWorkspace
        enabled: badge.visible
        function onCursorPosChanged() { root.follow(); }
    }

    Window {
        id: badge
        // KWin places a window without BypassWindowManagerHint itself; outputOnly keeps every
        // click for the window below (WindowTransparentForInput alone does not).
        property bool outputOnly: true
        flags: Qt.BypassWindowManagerHint | Qt.FramelessWindowHint | Qt.WindowTransparentForInput
               | Qt.WindowDoesNotAcceptFocus | Qt.WindowStaysOnTopHint
        color: "transparent"
        width: 1
        height: 1

        Image {
            id: picture
            anchors.fill: parent
            cache: false
            smooth: false
        }
    }

    Component.onCompleted: {
        watch.arguments = [""];
        watch.call();
    }
}
