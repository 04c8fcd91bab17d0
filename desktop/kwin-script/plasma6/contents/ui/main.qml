// Plasma 6's script API: the workspace is the Workspace singleton of the unversioned org.kde.kwin.
import QtQuick
import org.kde.kwin as KWin

Badge {
    kwinWorkspace: KWin.Workspace
    watch: KWin.DBusCall {
        service: "com.vavedozavedavi.VavedozaveDavi"
        path: "/com/vavedozavedavi/VavedozaveDavi/Badge"
        dbusInterface: "com.vavedozavedavi.VavedozaveDavi.Badge1"
        method: "WatchBadge"
    }
}
