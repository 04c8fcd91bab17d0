// The badge of VavedozaveDavi beside the pointer, drawn by KWin over every window (Plasma 5.27).
//
// The program is the brain: it serves the badge picture (its renderer's, a data: URL) and where it
// sits beside the pointer's tip, over the session bus (WatchBadge, docs/kwin-script.md). The
// script holds one call to it at a time; the program answers when its badge changes (or after a
// while, unchanged). When the program goes for any reason the call fails at once, the badge goes
// and the script stops: it does nothing until the program, when it starts again, has KWin load
// it again.
import QtQuick 2.15
import QtQuick.Window 2.15
import org.kde.kwin 3.0 as KWin

Item {
    id: root

    property string shownKey: ""
    property point offset: Qt.point(0, 0)

    function follow() {
        const tip = workspace.cursorPos;
        badge.x = tip.x + offset.x;
        badge.y = tip.y + offset.y;
    }

    function take(reply) {
        // (s key, s picture, i left, i top, i width, i height)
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

    KWin.DBusCall {
        id: watch
        service: "com.vavedozavedavi.VavedozaveDavi"
        path: "/com/vavedozavedavi/VavedozaveDavi/Badge"
        dbusInterface: "com.vavedozavedavi.VavedozaveDavi.Badge1"
        method: "WatchBadge"
        arguments: [""]
        onFinished: root.take(returnValue)
        onFailed: root.stop()
    }

    // Only while a badge shows: one move per motion event.
    Connections {
        target: workspace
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

    Component.onCompleted: watch.call()
}
