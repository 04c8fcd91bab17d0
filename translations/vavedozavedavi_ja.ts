<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>CommandLine</name>
    <message>
        <source>unrecognized option &apos;%1&apos;</source>
        <translation>認識できないオプション &apos;%1&apos;</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>予期しない引数 &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Usage: %1 [--help] [--version]</source>
        <translation>使い方: %1 [--help] [--version]</translation>
    </message>
    <message>
        <source>Shows the keyboard input language on the mouse pointer: a small badge (&quot;En&quot;, &quot;Ру&quot;, &quot;DE&quot;)
beside the desktop&apos;s own arrow, I-beam and hand, in every application of the X session.
It stays in the system tray until it is quit from its menu or stopped; the desktop&apos;s own
cursors are put back when it ends.
</source>
        <translation>キーボードの入力言語をマウスポインターに表示します。X セッションのすべてのアプリケーションで、
デスクトップ本来の矢印、I ビーム、手の形のカーソルの横に小さなバッジ (「En」「Ру」「DE」) を表示します。
メニューから終了するか停止するまでシステムトレイに常駐し、終了するとデスクトップ本来のカーソルに戻します。
</translation>
    </message>
    <message>
        <source>show this help and exit</source>
        <translation>このヘルプを表示して終了する</translation>
    </message>
    <message>
        <source>show the version and exit</source>
        <translation>バージョンを表示して終了する</translation>
    </message>
    <message>
        <source>It needs an X display (DISPLAY): an X11 session, or Xwayland under Wayland.
Only one copy runs per display and user; a second start names the running one and exits.
The log is written to /tmp/VavedozaveDavi.log. See VavedozaveDavi(1) for the environment
variables, files and signals.
</source>
        <translation>X ディスプレイ (DISPLAY) が必要です: X11 セッション、または Wayland 上の Xwayland。
ディスプレイとユーザーごとに 1 つだけ実行されます。2 つ目を起動すると、実行中のものを示して終了します。
ログは /tmp/VavedozaveDavi.log に書き込まれます。環境変数、ファイル、シグナルについては
VavedozaveDavi(1) を参照してください。
</translation>
    </message>
    <message>
        <source>this is a Wayland session without an X display (DISPLAY is not set)</source>
        <translation>X ディスプレイのない Wayland セッションです (DISPLAY が設定されていません)</translation>
    </message>
    <message>
        <source>there is no X display (DISPLAY is not set)</source>
        <translation>X ディスプレイがありません (DISPLAY が設定されていません)</translation>
    </message>
    <message>
        <source>%1: cannot run: %2.
It works in an X11 session, or in a Wayland session through Xwayland with DISPLAY set (for example DISPLAY=:0);
set BADGEPOINT_PLATFORM=sim to run on the simulated platform instead.
</source>
        <translation>%1: 実行できません: %2。
X11 セッション、または DISPLAY を設定した Wayland セッションの Xwayland で動作します (例: DISPLAY=:0)。
代わりにシミュレーションのプラットフォームで実行するには BADGEPOINT_PLATFORM=sim を設定してください。
</translation>
    </message>
    <message>
        <source>Try &apos;%1 --help&apos; for more information.</source>
        <translation>詳しくは &apos;%1 --help&apos; を実行してください。</translation>
    </message>
    <message>
        <source>no X display: DISPLAY is not set</source>
        <translation>X ディスプレイがありません: DISPLAY が設定されていません</translation>
    </message>
    <message>
        <source>cannot open the X display %1</source>
        <translation>X ディスプレイ %1 を開けません</translation>
    </message>
</context>
<context>
    <name>Console</name>
    <message>
        <source>unknown</source>
        <comment>the process of the running copy</comment>
        <translation>不明</translation>
    </message>
    <message>
        <source>VavedozaveDavi is already running on this display (process %1); this copy exits.</source>
        <translation>VavedozaveDavi はこのディスプレイですでに実行中です (プロセス %1)。このコピーは終了します。</translation>
    </message>
    <message>
        <source>VavedozaveDavi: cannot make sure no other copy runs on this display: %1 (%2)</source>
        <translation>VavedozaveDavi: このディスプレイで他のコピーが実行されていないことを確認できません: %1 (%2)</translation>
    </message>
    <message>
        <source>Status item: no system tray is running; the icon appears when one starts</source>
        <translation>ステータスアイテム: システムトレイが実行されていません。トレイが起動するとアイコンが表示されます</translation>
    </message>
    <message>
        <source>Status item: no widget support; the item has no icon or menu</source>
        <translation>ステータスアイテム: ウィジェットに対応していません。アイコンとメニューは表示されません</translation>
    </message>
</context>
<context>
    <name>CustomDelayDialog</name>
    <message>
        <source>Enter a whole number of seconds from 0 to %1 (one day); 0 turns automatic return off.</source>
        <translation>0 から %1 (1 日) までの整数で秒数を入力してください。0 にすると自動復帰がオフになります。</translation>
    </message>
    <message>
        <source>No delay was entered. %1</source>
        <translation>待ち時間が入力されていません。%1</translation>
    </message>
    <message>
        <source>A delay cannot be negative. %1</source>
        <translation>待ち時間を負の値にすることはできません。%1</translation>
    </message>
    <message>
        <source>“%1” is too large a number. %2</source>
        <translation>「%1」は大きすぎる数です。%2</translation>
    </message>
    <message>
        <source>“%1” is not a whole number of seconds. %2</source>
        <translation>「%1」は秒数を表す整数ではありません。%2</translation>
    </message>
    <message numerus="yes">
        <source>The delay was capped at %n seconds (one day), the longest there is.</source>
        <translation>
            <numerusform>待ち時間を上限の %n 秒 (1 日) にしました。</numerusform>
        </translation>
    </message>
    <message>
        <source>Auto-return timer</source>
        <translation>自動復帰タイマー</translation>
    </message>
    <message>
        <source>Enter delay in seconds. Use 0 to disable automatic return.</source>
        <translation>待ち時間を秒数で入力してください。0 にすると自動復帰がオフになります。</translation>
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
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>GnomeShellCompanion</name>
    <message>
        <source>The pointer&apos;s badge needs the GNOME Shell companion</source>
        <translation>ポインターのバッジには GNOME Shell のコンパニオン拡張機能が必要です</translation>
    </message>
    <message>
        <source>On GNOME&apos;s Wayland session only GNOME Shell itself can draw on the pointer. Turn the companion on with:

    %1

After the first install, log out and in again before that. The badge appears as soon as the companion runs.</source>
        <translation>GNOME の Wayland セッションでは、ポインターに描画できるのは GNOME Shell 自身だけです。次のコマンドでコンパニオン拡張機能を有効にしてください:

    %1

初めてインストールした後は、その前に一度ログアウトしてから再度ログインしてください。コンパニオン拡張機能が動作するとすぐにバッジが表示されます。</translation>
    </message>
</context>
<context>
    <name>KWinScript</name>
    <message>
        <source>The pointer&apos;s badge needs the KWin script</source>
        <translation>ポインターのバッジには KWin スクリプトが必要です</translation>
    </message>
    <message>
        <source>On KDE Plasma&apos;s Wayland session only KWin itself can draw beside the pointer over every window. Turn on &quot;%1&quot; in System Settings &gt; Window Management &gt; KWin Scripts, or run:

    %2
    %3

The badge appears as soon as the script runs.</source>
        <translation>KDE Plasma の Wayland セッションでは、すべてのウィンドウの上でポインターの横に描画できるのは KWin 自身だけです。システム設定 &gt; ウィンドウの管理 &gt; KWin スクリプト で「%1」を有効にするか、次のコマンドを実行してください:

    %2
    %3

スクリプトが動作するとすぐにバッジが表示されます。</translation>
    </message>
    <message>
        <source>On KDE Plasma&apos;s Wayland session only KWin itself can draw beside the pointer over every window, and the program&apos;s KWin script is not installed. Install it for yourself with:

    %1

Then start %2 again. Until then only X11 windows show the badge.</source>
        <translation>KDE Plasma の Wayland セッションでは、すべてのウィンドウの上でポインターの横に描画できるのは KWin 自身だけですが、このプログラムの KWin スクリプトがインストールされていません。次のコマンドで自分用にインストールしてください:

    %1

その後 %2 を再起動してください。それまでは X11 ウィンドウでのみバッジが表示されます。</translation>
    </message>
</context>
<context>
    <name>Notification</name>
    <message>
        <source>It runs on this display (process %1); this copy exits.</source>
        <translation>このディスプレイで実行中です (プロセス %1)。このコピーは終了します。</translation>
    </message>
    <message>
        <source>It runs on this display; this copy exits.</source>
        <translation>このディスプレイで実行中です。このコピーは終了します。</translation>
    </message>
    <message>
        <source>%1 is already running</source>
        <translation>%1 はすでに実行中です</translation>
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
        <translation>カーソルのスタイル</translation>
    </message>
    <message>
        <source>Primary layout</source>
        <translation>メインのレイアウト</translation>
    </message>
    <message>
        <source>Auto-return timer</source>
        <translation>自動復帰タイマー</translation>
    </message>
    <message>
        <source>Reapply for current language</source>
        <translation>現在の言語に再適用</translation>
    </message>
    <message>
        <source>Restore system cursors</source>
        <translation>システムのカーソルに戻す</translation>
    </message>
    <message>
        <source>Check for Updates...</source>
        <translation>アップデートを確認…</translation>
    </message>
    <message>
        <source>Launch at Login</source>
        <translation>ログイン時に起動</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>終了</translation>
    </message>
    <message>
        <source>System cursor</source>
        <translation>システムのカーソル</translation>
    </message>
    <message>
        <source>Color dot</source>
        <translation>カラードット</translation>
    </message>
    <message>
        <source>High contrast</source>
        <translation>ハイコントラスト</translation>
    </message>
    <message>
        <source>Letter badge</source>
        <translation>文字バッジ</translation>
    </message>
    <message>
        <source>Use current: %1</source>
        <translation>現在のレイアウトを使用: %1</translation>
    </message>
    <message>
        <source>Clear primary layout</source>
        <translation>メインのレイアウトを解除</translation>
    </message>
    <message>
        <source>No selectable layouts found</source>
        <translation>選択できるレイアウトがありません</translation>
    </message>
    <message>
        <source>Not set</source>
        <translation>未設定</translation>
    </message>
    <message>
        <source>Unavailable</source>
        <translation>利用不可</translation>
    </message>
    <message>
        <source>Primary layout: %1</source>
        <translation>メインのレイアウト: %1</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>オフ</translation>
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
        <translation>秒数を指定…</translation>
    </message>
    <message>
        <source>Auto-return: %1</source>
        <translation>自動復帰: %1</translation>
    </message>
</context>
<context>
    <name>UpdateCheck</name>
    <message>
        <source>Check for Updates</source>
        <translation>アップデートの確認</translation>
    </message>
    <message>
        <source>%1 runs from the build folder %2. Update the source and build it again for a newer version.</source>
        <translation>%1 はビルドフォルダー %2 から実行されています。新しいバージョンにするには、ソースを更新して再ビルドしてください。</translation>
    </message>
    <message>
        <source>%1 is installed from the Debian package &quot;%2&quot;. Your system&apos;s package manager brings newer versions.</source>
        <translation>%1 は Debian パッケージ「%2」からインストールされています。新しいバージョンはシステムのパッケージマネージャーから提供されます。</translation>
    </message>
    <message>
        <source>%1 runs from an unknown place, not from a package. Install a newer version the way this one was installed.</source>
        <translation>%1 はパッケージではなく、不明な場所から実行されています。新しいバージョンは、このバージョンと同じ方法でインストールしてください。</translation>
    </message>
    <message>
        <source>%1 runs from %2, not from a package. Install a newer version the way this one was installed.</source>
        <translation>%1 はパッケージではなく、%2 から実行されています。新しいバージョンは、このバージョンと同じ方法でインストールしてください。</translation>
    </message>
</context>
</TS>
