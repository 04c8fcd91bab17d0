<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CommandLine</name>
    <message>
        <source>unrecognized option &apos;%1&apos;</source>
        <translation>无法识别的选项“%1”</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>意外的参数“%1”</translation>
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
        <translation>在鼠标指针上显示键盘输入语言：在 X 会话的所有应用程序中，于桌面自带的箭头、文本光标和手形指针旁
显示一个小徽标（“En”“Ру”“DE”）。
程序驻留在系统托盘中，直到从其菜单退出或被停止；结束时会恢复桌面自带的光标。
</translation>
    </message>
    <message>
        <source>show this help and exit</source>
        <translation>显示此帮助并退出</translation>
    </message>
    <message>
        <source>show the version and exit</source>
        <translation>显示版本并退出</translation>
    </message>
    <message>
        <source>It needs an X display (DISPLAY): an X11 session, or Xwayland under Wayland.
Only one copy runs per display and user; a second start names the running one and exits.
The log is written to /tmp/VavedozaveDavi.log. See VavedozaveDavi(1) for the environment
variables, files and signals.
</source>
        <translation>需要 X 显示（DISPLAY）：X11 会话，或 Wayland 下的 Xwayland。
每个显示和用户只运行一个副本；再次启动时会指出正在运行的副本并退出。
日志写入 /tmp/VavedozaveDavi.log。环境变量、文件和信号请参阅 VavedozaveDavi(1)。
</translation>
    </message>
    <message>
        <source>this is a Wayland session without an X display (DISPLAY is not set)</source>
        <translation>这是一个没有 X 显示的 Wayland 会话（未设置 DISPLAY）</translation>
    </message>
    <message>
        <source>there is no X display (DISPLAY is not set)</source>
        <translation>没有 X 显示（未设置 DISPLAY）</translation>
    </message>
    <message>
        <source>%1: cannot run: %2.
It works in an X11 session, or in a Wayland session through Xwayland with DISPLAY set (for example DISPLAY=:0);
set BADGEPOINT_PLATFORM=sim to run on the simulated platform instead.
</source>
        <translation>%1：无法运行：%2。
它可在 X11 会话中运行，或在设置了 DISPLAY 的 Wayland 会话中通过 Xwayland 运行（例如 DISPLAY=:0）；
设置 BADGEPOINT_PLATFORM=sim 可改为在模拟平台上运行。
</translation>
    </message>
    <message>
        <source>Try &apos;%1 --help&apos; for more information.</source>
        <translation>请尝试执行“%1 --help”来获取更多信息。</translation>
    </message>
    <message>
        <source>no X display: DISPLAY is not set</source>
        <translation>没有 X 显示：未设置 DISPLAY</translation>
    </message>
    <message>
        <source>cannot open the X display %1</source>
        <translation>无法打开 X 显示 %1</translation>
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
        <translation>VavedozaveDavi 已在此显示上运行（进程 %1）；此副本将退出。</translation>
    </message>
    <message>
        <source>VavedozaveDavi: cannot make sure no other copy runs on this display: %1 (%2)</source>
        <translation>VavedozaveDavi：无法确保此显示上没有其他副本在运行：%1（%2）</translation>
    </message>
    <message>
        <source>Status item: no system tray is running; the icon appears when one starts</source>
        <translation>状态项：没有正在运行的系统托盘；托盘启动后将显示图标</translation>
    </message>
    <message>
        <source>Status item: no widget support; the item has no icon or menu</source>
        <translation>状态项：不支持窗口部件；该项没有图标和菜单</translation>
    </message>
</context>
<context>
    <name>CustomDelayDialog</name>
    <message>
        <source>Enter a whole number of seconds from 0 to %1 (one day); 0 turns automatic return off.</source>
        <translation>请输入 0 到 %1（一天）之间的整数秒数；0 表示关闭自动返回。</translation>
    </message>
    <message>
        <source>No delay was entered. %1</source>
        <translation>未输入延迟。%1</translation>
    </message>
    <message>
        <source>A delay cannot be negative. %1</source>
        <translation>延迟不能为负数。%1</translation>
    </message>
    <message>
        <source>“%1” is too large a number. %2</source>
        <translation>“%1”数值过大。%2</translation>
    </message>
    <message>
        <source>“%1” is not a whole number of seconds. %2</source>
        <translation>“%1”不是整数秒数。%2</translation>
    </message>
    <message numerus="yes">
        <source>The delay was capped at %n seconds (one day), the longest there is.</source>
        <translation>
            <numerusform>延迟已限制为最长的 %n 秒（一天）。</numerusform>
        </translation>
    </message>
    <message>
        <source>Auto-return timer</source>
        <translation>自动返回计时器</translation>
    </message>
    <message>
        <source>Enter delay in seconds. Use 0 to disable automatic return.</source>
        <translation>请输入以秒为单位的延迟。输入 0 可关闭自动返回。</translation>
    </message>
    <message>
        <source>Seconds</source>
        <translation>秒</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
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
        <translation>指针上的徽标需要 GNOME Shell 配套扩展</translation>
    </message>
    <message>
        <source>On GNOME&apos;s Wayland session only GNOME Shell itself can draw on the pointer. Turn the companion on with:

    %1

After the first install, log out and in again before that. The badge appears as soon as the companion runs.</source>
        <translation>在 GNOME 的 Wayland 会话中，只有 GNOME Shell 本身能在指针上绘制。请用以下命令启用配套扩展：

    %1

首次安装后，请先注销并重新登录。配套扩展一运行，徽标就会出现。</translation>
    </message>
</context>
<context>
    <name>KWinScript</name>
    <message>
        <source>The pointer&apos;s badge needs the KWin script</source>
        <translation>指针上的徽标需要 KWin 脚本</translation>
    </message>
    <message>
        <source>On KDE Plasma&apos;s Wayland session only KWin itself can draw beside the pointer over every window. Turn on &quot;%1&quot; in System Settings &gt; Window Management &gt; KWin Scripts, or run:

    %2
    %3

The badge appears as soon as the script runs.</source>
        <translation>在 KDE Plasma 的 Wayland 会话中，只有 KWin 本身能在所有窗口之上于指针旁绘制。请在“系统设置 &gt; 窗口管理 &gt; KWin 脚本”中启用“%1”，或运行：

    %2
    %3

脚本一运行，徽标就会出现。</translation>
    </message>
    <message>
        <source>On KDE Plasma&apos;s Wayland session only KWin itself can draw beside the pointer over every window, and the program&apos;s KWin script is not installed. Install it for yourself with:

    %1

Then start %2 again. Until then only X11 windows show the badge.</source>
        <translation>在 KDE Plasma 的 Wayland 会话中，只有 KWin 本身能在所有窗口之上于指针旁绘制，而本程序的 KWin 脚本尚未安装。请用以下命令为自己安装：

    %1

然后重新启动 %2。在此之前，只有 X11 窗口会显示徽标。</translation>
    </message>
</context>
<context>
    <name>Notification</name>
    <message>
        <source>It runs on this display (process %1); this copy exits.</source>
        <translation>它已在此显示上运行（进程 %1）；此副本将退出。</translation>
    </message>
    <message>
        <source>It runs on this display; this copy exits.</source>
        <translation>它已在此显示上运行；此副本将退出。</translation>
    </message>
    <message>
        <source>%1 is already running</source>
        <translation>%1 已在运行</translation>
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
        <translation>光标样式</translation>
    </message>
    <message>
        <source>Primary layout</source>
        <translation>主键盘布局</translation>
    </message>
    <message>
        <source>Auto-return timer</source>
        <translation>自动返回计时器</translation>
    </message>
    <message>
        <source>Reapply for current language</source>
        <translation>为当前语言重新应用</translation>
    </message>
    <message>
        <source>Restore system cursors</source>
        <translation>恢复系统光标</translation>
    </message>
    <message>
        <source>Check for Updates...</source>
        <translation>检查更新…</translation>
    </message>
    <message>
        <source>Launch at Login</source>
        <translation>登录时启动</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>System cursor</source>
        <translation>系统光标</translation>
    </message>
    <message>
        <source>Color dot</source>
        <translation>彩色圆点</translation>
    </message>
    <message>
        <source>High contrast</source>
        <translation>高对比度</translation>
    </message>
    <message>
        <source>Letter badge</source>
        <translation>字母徽标</translation>
    </message>
    <message>
        <source>Use current: %1</source>
        <translation>使用当前布局：%1</translation>
    </message>
    <message>
        <source>Clear primary layout</source>
        <translation>清除主键盘布局</translation>
    </message>
    <message>
        <source>No selectable layouts found</source>
        <translation>未找到可选择的布局</translation>
    </message>
    <message>
        <source>Not set</source>
        <translation>未设置</translation>
    </message>
    <message>
        <source>Unavailable</source>
        <translation>不可用</translation>
    </message>
    <message>
        <source>Primary layout: %1</source>
        <translation>主键盘布局：%1</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>关闭</translation>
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
        <translation>自定义秒数…</translation>
    </message>
    <message>
        <source>Auto-return: %1</source>
        <translation>自动返回：%1</translation>
    </message>
</context>
<context>
    <name>UpdateCheck</name>
    <message>
        <source>Check for Updates</source>
        <translation>检查更新</translation>
    </message>
    <message>
        <source>%1 runs from the build folder %2. Update the source and build it again for a newer version.</source>
        <translation>%1 正从构建文件夹 %2 运行。请更新源代码并重新构建以获得更新的版本。</translation>
    </message>
    <message>
        <source>%1 is installed from the Debian package &quot;%2&quot;. Your system&apos;s package manager brings newer versions.</source>
        <translation>%1 是从 Debian 软件包“%2”安装的。系统的软件包管理器会提供更新的版本。</translation>
    </message>
    <message>
        <source>%1 runs from an unknown place, not from a package. Install a newer version the way this one was installed.</source>
        <translation>%1 正从未知位置运行，而不是从软件包运行。请按安装此版本的方式安装更新的版本。</translation>
    </message>
    <message>
        <source>%1 runs from %2, not from a package. Install a newer version the way this one was installed.</source>
        <translation>%1 正从 %2 运行，而不是从软件包运行。请按安装此版本的方式安装更新的版本。</translation>
    </message>
</context>
</TS>
