// Plasma 5.27's script API: the workspace is a context property; DBusCall is org.kde.kwin 3.0's.
import QtQuick 2.15
import org.kde.kwin 3.0 as KWin

Badge {
    kwinWorkspace: workspace
    watch: KWin.DBusCall {
        service: "com.vavedozavedavi.VavedozaveDavi"
        path: "/com/vavedozavedavi/VavedozaveDavi/Badge"
        dbusInterface: "com.vavedozavedavi.VavedozaveDavi.Badge1"
        method: "WatchBadge"
    }
}
