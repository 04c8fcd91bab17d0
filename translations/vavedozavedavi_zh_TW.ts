<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
<context>
    <name>CommandLine</name>
    <message>
        <source>unrecognized option &apos;%1&apos;</source>
        <translation>無法辨識的選項「%1」</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>非預期的引數「%1」</translation>
    </message>
    <message>
        <source>Usage: %1 [--help] [--version]</source>
        <translation>用法：%1 [--help] [--version]</translation>
    </message>
    <message>
        <source>Shows the keyboard input language on the mouse pointer: a small badge (&quot;En&quot;, &quot;Ру&quot;, &quot;DE&quot;)
beside the desktop&apos;s own arrow, I-beam and hand, in every application of the X session.
It stays in the system tray until it is quit from its menu or stopped; the desktop&apos;s own
cursors are put back when it ends.
</source>
        <translation>在滑鼠指標上顯示鍵盤輸入語言：在 X 工作階段的所有應用程式中，於桌面本身的箭頭、文字游標與手形指標旁
顯示一個小徽章（「En」「Ру」「DE」）。
程式會常駐在系統匣中，直到從其選單結束或被停止；結束時會還原桌面本身的游標。
</translation>
    </message>
    <message>
        <source>show this help and exit</source>
        <translation>顯示此說明並結束</translation>
    </message>
    <message>
        <source>show the version and exit</source>
        <translation>顯示版本並結束</translation>
    </message>
    <message>
        <source>It needs an X display (DISPLAY): an X11 session, or Xwayland under Wayland.
Only one copy runs per display and user; a second start names the running one and exits.
The log is written to /tmp/VavedozaveDavi.log. See VavedozaveDavi(1) for the environment
variables, files and signals.
</source>
        <translation>需要 X 顯示（DISPLAY）：X11 工作階段，或 Wayland 下的 Xwayland。
每個顯示與使用者只會執行一份；再次啟動時會指出正在執行的那一份並結束。
記錄會寫入 /tmp/VavedozaveDavi.log。環境變數、檔案與訊號請參閱 VavedozaveDavi(1)。
</translation>
    </message>
    <message>
        <source>this is a Wayland session without an X display (DISPLAY is not set)</source>
        <translation>這是沒有 X 顯示的 Wayland 工作階段（未設定 DISPLAY）</translation>
    </message>
    <message>
        <source>there is no X display (DISPLAY is not set)</source>
        <translation>沒有 X 顯示（未設定 DISPLAY）</translation>
    </message>
    <message>
        <source>%1: cannot run: %2.
It works in an X11 session, or in a Wayland session through Xwayland with DISPLAY set (for example DISPLAY=:0);
set BADGEPOINT_PLATFORM=sim to run on the simulated platform instead.
</source>
        <translation>%1：無法執行：%2。
它可在 X11 工作階段中執行，或在已設定 DISPLAY 的 Wayland 工作階段中透過 Xwayland 執行（例如 DISPLAY=:0）；
設定 BADGEPOINT_PLATFORM=sim 即可改在模擬平台上執行。
</translation>
    </message>
    <message>
        <source>Try &apos;%1 --help&apos; for more information.</source>
        <translation>請嘗試執行「%1 --help」以取得更多資訊。</translation>
    </message>
    <message>
        <source>no X display: DISPLAY is not set</source>
        <translation>沒有 X 顯示：未設定 DISPLAY</translation>
    </message>
    <message>
        <source>cannot open the X display %1</source>
        <translation>無法開啟 X 顯示 %1</translation>
    </message>
</context>
<context>
    <name>Console</name>
    <message>
        <source>unknown</source>
        <comment>the process of the running copy</comment>
        <translation>未知</translation>
    </message>
    <message>
        <source>VavedozaveDavi is already running on this display (process %1); this copy exits.</source>
        <translation>VavedozaveDavi 已在此顯示上執行（程序 %1）；此份將會結束。</translation>
    </message>
    <message>
        <source>VavedozaveDavi: cannot make sure no other copy runs on this display: %1 (%2)</source>
        <translation>VavedozaveDavi：無法確定此顯示上沒有其他份正在執行：%1（%2）</translation>
    </message>
    <message>
        <source>Status item: no system tray is running; the icon appears when one starts</source>
        <translation>狀態項目：沒有正在執行的系統匣；系統匣啟動後就會顯示圖示</translation>
    </message>
    <message>
        <source>Status item: no widget support; the item has no icon or menu</source>
        <translation>狀態項目：不支援視窗元件；此項目沒有圖示與選單</translation>
    </message>
</context>
<context>
    <name>CustomDelayDialog</name>
    <message>
        <source>Enter a whole number of seconds from 0 to %1 (one day); 0 turns automatic return off.</source>
        <translation>請輸入 0 到 %1（一天）之間的整數秒數；0 會關閉自動返回。</translation>
    </message>
    <message>
        <source>No delay was entered. %1</source>
        <translation>未輸入延遲。%1</translation>
    </message>
    <message>
        <source>A delay cannot be negative. %1</source>
        <translation>延遲不能是負數。%1</translation>
    </message>
    <message>
        <source>“%1” is too large a number. %2</source>
        <translation>「%1」數值太大。%2</translation>
    </message>
    <message>
        <source>“%1” is not a whole number of seconds. %2</source>
        <translation>「%1」不是整數秒數。%2</translation>
    </message>
    <message numerus="yes">
        <source>The delay was capped at %n seconds (one day), the longest there is.</source>
        <translation>
            <numerusform>延遲已限制為最長的 %n 秒（一天）。</numerusform>
        </translation>
    </message>
    <message>
        <source>Auto-return timer</source>
        <translation>自動返回計時器</translation>
    </message>
    <message>
        <source>Enter delay in seconds. Use 0 to disable automatic return.</source>
        <translation>請輸入以秒為單位的延遲。輸入 0 可關閉自動返回。</translation>
    </message>
    <message>
        <source>Seconds</source>
        <translation>秒</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>儲存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>GnomeShellCompanion</name>
    <message>
        <source>The pointer&apos;s badge needs the GNOME Shell companion</source>
        <translation>指標上的徽章需要 GNOME Shell 配套擴充功能</translation>
    </message>
    <message>
        <source>On GNOME&apos;s Wayland session only GNOME Shell itself can draw on the pointer. Turn the companion on with:

    %1

After the first install, log out and in again before that. The badge appears as soon as the companion runs.</source>
        <translation>在 GNOME 的 Wayland 工作階段中，只有 GNOME Shell 本身能在指標上繪製。請用以下指令啟用配套擴充功能：

    %1

第一次安裝後，請先登出再重新登入。配套擴充功能一執行，徽章就會出現。</translation>
    </message>
</context>
<context>
    <name>KWinScript</name>
    <message>
        <source>The pointer&apos;s badge needs the KWin script</source>
        <translation>指標上的徽章需要 KWin 指令稿</translation>
    </message>
    <message>
        <source>On KDE Plasma&apos;s Wayland session only KWin itself can draw beside the pointer over every window. Turn on &quot;%1&quot; in System Settings &gt; Window Management &gt; KWin Scripts, or run:

    %2
    %3

The badge appears as soon as the script runs.</source>
        <translation>在 KDE Plasma 的 Wayland 工作階段中，只有 KWin 本身能在所有視窗之上於指標旁繪製。請在「系統設定 &gt; 視窗管理 &gt; KWin 指令稿」中啟用「%1」，或執行：

    %2
    %3

指令稿一執行，徽章就會出現。</translation>
    </message>
    <message>
        <source>On KDE Plasma&apos;s Wayland session only KWin itself can draw beside the pointer over every window, and the program&apos;s KWin script is not installed. Install it for yourself with:

    %1

Then start %2 again. Until then only X11 windows show the badge.</source>
        <translation>在 KDE Plasma 的 Wayland 工作階段中，只有 KWin 本身能在所有視窗之上於指標旁繪製，而本程式的 KWin 指令稿尚未安裝。請用以下指令為自己安裝：

    %1

然後重新啟動 %2。在此之前，只有 X11 視窗會顯示徽章。</translation>
    </message>
</context>
<context>
    <name>Notification</name>
    <message>
        <source>It runs on this display (process %1); this copy exits.</source>
        <translation>它已在此顯示上執行（程序 %1）；此份將會結束。</translation>
    </message>
    <message>
        <source>It runs on this display; this copy exits.</source>
        <translation>它已在此顯示上執行；此份將會結束。</translation>
    </message>
    <message>
        <source>%1 is already running</source>
        <translation>%1 已在執行</translation>
    </message>
</context>
<context>
    <name>QGuiApplication</name>
    <message>
        <source>QT_LAYOUT_DIRECTION</source>
        <comment>Translate this string to the string &apos;LTR&apos; in left-to-right languages or to &apos;RTL&apos; in right-to-left languages (such as Hebrew and Arabic) to get proper widget layout.</comment>
        <translation>LTR</translation>
    </message>
</context>
<context>
    <name>TrayMenu</name>
    <message>
        <source>Cursor style</source>
        <translation>游標樣式</translation>
    </message>
    <message>
        <source>Primary layout</source>
        <translation>主要鍵盤配置</translation>
    </message>
    <message>
        <source>Auto-return timer</source>
        <translation>自動返回計時器</translation>
    </message>
    <message>
        <source>Reapply for current language</source>
        <translation>為目前語言重新套用</translation>
    </message>
    <message>
        <source>Restore system cursors</source>
        <translation>還原系統游標</translation>
    </message>
    <message>
        <source>Check for Updates...</source>
        <translation>檢查更新…</translation>
    </message>
    <message>
        <source>Launch at Login</source>
        <translation>登入時啟動</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>離開</translation>
    </message>
    <message>
        <source>System cursor</source>
        <translation>系統游標</translation>
    </message>
    <message>
        <source>Color dot</source>
        <translation>彩色圓點</translation>
    </message>
    <message>
        <source>High contrast</source>
        <translation>高對比</translation>
    </message>
    <message>
        <source>Letter badge</source>
        <translation>字母徽章</translation>
    </message>
    <message>
        <source>Use current: %1</source>
        <translation>使用目前配置：%1</translation>
    </message>
    <message>
        <source>Clear primary layout</source>
        <translation>清除主要鍵盤配置</translation>
    </message>
    <message>
        <source>No selectable layouts found</source>
        <translation>找不到可選擇的配置</translation>
    </message>
    <message>
        <source>Not set</source>
        <translation>未設定</translation>
    </message>
    <message>
        <source>Unavailable</source>
        <translation>無法使用</translation>
    </message>
    <message>
        <source>Primary layout: %1</source>
        <translation>主要鍵盤配置：%1</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>關閉</translation>
    </message>
    <message>
        <source>1 second</source>
        <translation>1 秒</translation>
    </message>
    <message numerus="yes">
        <source>%n seconds</source>
        <translation>
            <numerusform>%n 秒</numerusform>
        </translation>
    </message>
    <message>
        <source>Custom seconds...</source>
        <translation>自訂秒數…</translation>
    </message>
    <message>
        <source>Auto-return: %1</source>
        <translation>自動返回：%1</translation>
    </message>
</context>
<context>
    <name>UpdateCheck</name>
    <message>
        <source>Check for Updates</source>
        <translation>檢查更新</translation>
    </message>
    <message>
        <source>%1 runs from the build folder %2. Update the source and build it again for a newer version.</source>
        <translation>%1 正從建置資料夾 %2 執行。請更新原始碼並重新建置，以取得較新的版本。</translation>
    </message>
    <message>
        <source>%1 is installed from the Debian package &quot;%2&quot;. Your system&apos;s package manager brings newer versions.</source>
        <translation>%1 是從 Debian 套件「%2」安裝的。系統的套件管理員會提供較新的版本。</translation>
    </message>
    <message>
        <source>%1 runs from an unknown place, not from a package. Install a newer version the way this one was installed.</source>
        <translation>%1 正從未知位置執行，而非從套件執行。請以安裝此版本的相同方式安裝較新的版本。</translation>
    </message>
    <message>
        <source>%1 runs from %2, not from a package. Install a newer version the way this one was installed.</source>
        <translation>%1 正從 %2 執行，而非從套件執行。請以安裝此版本的相同方式安裝較新的版本。</translation>
    </message>
</context>
</TS>
