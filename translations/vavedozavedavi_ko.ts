<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko">
<context>
    <name>CommandLine</name>
    <message>
        <source>unrecognized option &apos;%1&apos;</source>
        <translation>인식할 수 없는 옵션 &apos;%1&apos;</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>예상하지 못한 인수 &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Usage: %1 [--help] [--version]</source>
        <translation>사용법: %1 [--help] [--version]</translation>
    </message>
    <message>
        <source>Shows the keyboard input language on the mouse pointer: a small badge (&quot;En&quot;, &quot;Ру&quot;, &quot;DE&quot;)
beside the desktop&apos;s own arrow, I-beam and hand, in every application of the X session.
It stays in the system tray until it is quit from its menu or stopped; the desktop&apos;s own
cursors are put back when it ends.
</source>
        <translation>키보드 입력 언어를 마우스 포인터에 표시합니다. X 세션의 모든 프로그램에서 데스크톱 고유의
화살표, I-빔, 손 모양 커서 옆에 작은 배지(&quot;En&quot;, &quot;Ру&quot;, &quot;DE&quot;)를 표시합니다.
메뉴에서 끝내거나 중지할 때까지 시스템 트레이에 머무르며, 끝나면 데스크톱 고유의 커서를 되돌립니다.
</translation>
    </message>
    <message>
        <source>show this help and exit</source>
        <translation>이 도움말을 표시하고 끝냅니다</translation>
    </message>
    <message>
        <source>show the version and exit</source>
        <translation>버전을 표시하고 끝냅니다</translation>
    </message>
    <message>
        <source>It needs an X display (DISPLAY): an X11 session, or Xwayland under Wayland.
Only one copy runs per display and user; a second start names the running one and exits.
The log is written to /tmp/VavedozaveDavi.log. See VavedozaveDavi(1) for the environment
variables, files and signals.
</source>
        <translation>X 디스플레이(DISPLAY)가 필요합니다: X11 세션 또는 Wayland의 Xwayland.
디스플레이와 사용자마다 하나만 실행됩니다. 두 번째로 시작하면 실행 중인 것을 알려 주고 끝냅니다.
로그는 /tmp/VavedozaveDavi.log에 기록됩니다. 환경 변수, 파일, 시그널은
VavedozaveDavi(1)을 참고하십시오.
</translation>
    </message>
    <message>
        <source>this is a Wayland session without an X display (DISPLAY is not set)</source>
        <translation>X 디스플레이가 없는 Wayland 세션입니다(DISPLAY가 설정되지 않음)</translation>
    </message>
    <message>
        <source>there is no X display (DISPLAY is not set)</source>
        <translation>X 디스플레이가 없습니다(DISPLAY가 설정되지 않음)</translation>
    </message>
    <message>
        <source>%1: cannot run: %2.
It works in an X11 session, or in a Wayland session through Xwayland with DISPLAY set (for example DISPLAY=:0);
set BADGEPOINT_PLATFORM=sim to run on the simulated platform instead.
</source>
        <translation>%1: 실행할 수 없음: %2.
X11 세션 또는 DISPLAY를 설정한 Wayland 세션의 Xwayland에서 동작합니다(예: DISPLAY=:0).
대신 시뮬레이션 플랫폼에서 실행하려면 BADGEPOINT_PLATFORM=sim을 설정하십시오.
</translation>
    </message>
    <message>
        <source>Try &apos;%1 --help&apos; for more information.</source>
        <translation>자세한 정보는 &apos;%1 --help&apos;를 실행하십시오.</translation>
    </message>
    <message>
        <source>no X display: DISPLAY is not set</source>
        <translation>X 디스플레이 없음: DISPLAY가 설정되지 않음</translation>
    </message>
    <message>
        <source>cannot open the X display %1</source>
        <translation>X 디스플레이 %1을(를) 열 수 없음</translation>
    </message>
</context>
<context>
    <name>Console</name>
    <message>
        <source>unknown</source>
        <comment>the process of the running copy</comment>
        <translation>알 수 없음</translation>
    </message>
    <message>
        <source>VavedozaveDavi is already running on this display (process %1); this copy exits.</source>
        <translation>VavedozaveDavi가 이 디스플레이에서 이미 실행 중입니다(프로세스 %1). 이 사본은 끝납니다.</translation>
    </message>
    <message>
        <source>VavedozaveDavi: cannot make sure no other copy runs on this display: %1 (%2)</source>
        <translation>VavedozaveDavi: 이 디스플레이에서 다른 사본이 실행 중이지 않은지 확인할 수 없음: %1 (%2)</translation>
    </message>
    <message>
        <source>Status item: no system tray is running; the icon appears when one starts</source>
        <translation>상태 항목: 실행 중인 시스템 트레이가 없습니다. 트레이가 시작되면 아이콘이 나타납니다</translation>
    </message>
    <message>
        <source>Status item: no widget support; the item has no icon or menu</source>
        <translation>상태 항목: 위젯을 지원하지 않습니다. 아이콘에 그림과 메뉴가 없습니다</translation>
    </message>
</context>
<context>
    <name>CustomDelayDialog</name>
    <message>
        <source>Enter a whole number of seconds from 0 to %1 (one day); 0 turns automatic return off.</source>
        <translation>0부터 %1(하루)까지의 정수로 초를 입력하십시오. 0을 입력하면 자동 복귀를 끕니다.</translation>
    </message>
    <message>
        <source>No delay was entered. %1</source>
        <translation>지연 시간을 입력하지 않았습니다. %1</translation>
    </message>
    <message>
        <source>A delay cannot be negative. %1</source>
        <translation>지연 시간은 음수일 수 없습니다. %1</translation>
    </message>
    <message>
        <source>“%1” is too large a number. %2</source>
        <translation>&quot;%1&quot;은(는) 너무 큰 수입니다. %2</translation>
    </message>
    <message>
        <source>“%1” is not a whole number of seconds. %2</source>
        <translation>&quot;%1&quot;은(는) 정수 초가 아닙니다. %2</translation>
    </message>
    <message numerus="yes">
        <source>The delay was capped at %n seconds (one day), the longest there is.</source>
        <translation>
            <numerusform>지연 시간을 최댓값인 %n초(하루)로 제한했습니다.</numerusform>
        </translation>
    </message>
    <message>
        <source>Auto-return timer</source>
        <translation>자동 복귀 타이머</translation>
    </message>
    <message>
        <source>Enter delay in seconds. Use 0 to disable automatic return.</source>
        <translation>지연 시간을 초 단위로 입력하십시오. 0을 입력하면 자동 복귀를 끕니다.</translation>
    </message>
    <message>
        <source>Seconds</source>
        <translation>초</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>저장</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
</context>
<context>
    <name>GnomeShellCompanion</name>
    <message>
        <source>The pointer&apos;s badge needs the GNOME Shell companion</source>
        <translation>포인터 배지에는 GNOME Shell 동반 확장이 필요합니다</translation>
    </message>
    <message>
        <source>On GNOME&apos;s Wayland session only GNOME Shell itself can draw on the pointer. Turn the companion on with:

    %1

After the first install, log out and in again before that. The badge appears as soon as the companion runs.</source>
        <translation>GNOME의 Wayland 세션에서는 GNOME Shell 자신만 포인터에 그릴 수 있습니다. 다음 명령으로 동반 확장을 켜십시오:

    %1

처음 설치한 후에는 그 전에 로그아웃했다가 다시 로그인하십시오. 동반 확장이 실행되면 바로 배지가 나타납니다.</translation>
    </message>
</context>
<context>
    <name>KWinScript</name>
    <message>
        <source>The pointer&apos;s badge needs the KWin script</source>
        <translation>포인터 배지에는 KWin 스크립트가 필요합니다</translation>
    </message>
    <message>
        <source>On KDE Plasma&apos;s Wayland session only KWin itself can draw beside the pointer over every window. Turn on &quot;%1&quot; in System Settings &gt; Window Management &gt; KWin Scripts, or run:

    %2
    %3

The badge appears as soon as the script runs.</source>
        <translation>KDE Plasma의 Wayland 세션에서는 KWin 자신만 모든 창 위에서 포인터 옆에 그릴 수 있습니다. 시스템 설정 &gt; 창 관리 &gt; KWin 스크립트에서 &quot;%1&quot;을(를) 켜거나 다음 명령을 실행하십시오:

    %2
    %3

스크립트가 실행되면 바로 배지가 나타납니다.</translation>
    </message>
    <message>
        <source>On KDE Plasma&apos;s Wayland session only KWin itself can draw beside the pointer over every window, and the program&apos;s KWin script is not installed. Install it for yourself with:

    %1

Then start %2 again. Until then only X11 windows show the badge.</source>
        <translation>KDE Plasma의 Wayland 세션에서는 KWin 자신만 모든 창 위에서 포인터 옆에 그릴 수 있는데, 이 프로그램의 KWin 스크립트가 설치되어 있지 않습니다. 다음 명령으로 사용자용으로 설치하십시오:

    %1

그런 다음 %2을(를) 다시 시작하십시오. 그때까지는 X11 창에서만 배지가 나타납니다.</translation>
    </message>
</context>
<context>
    <name>Notification</name>
    <message>
        <source>It runs on this display (process %1); this copy exits.</source>
        <translation>이 디스플레이에서 실행 중입니다(프로세스 %1). 이 사본은 끝납니다.</translation>
    </message>
    <message>
        <source>It runs on this display; this copy exits.</source>
        <translation>이 디스플레이에서 실행 중입니다. 이 사본은 끝납니다.</translation>
    </message>
    <message>
        <source>%1 is already running</source>
        <translation>%1이(가) 이미 실행 중입니다</translation>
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
        <translation>커서 스타일</translation>
    </message>
    <message>
        <source>Primary layout</source>
        <translation>주 키보드 배치</translation>
    </message>
    <message>
        <source>Auto-return timer</source>
        <translation>자동 복귀 타이머</translation>
    </message>
    <message>
        <source>Reapply for current language</source>
        <translation>현재 언어에 다시 적용</translation>
    </message>
    <message>
        <source>Restore system cursors</source>
        <translation>시스템 커서 복원</translation>
    </message>
    <message>
        <source>Check for Updates...</source>
        <translation>업데이트 확인…</translation>
    </message>
    <message>
        <source>Launch at Login</source>
        <translation>로그인할 때 시작</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>끝내기</translation>
    </message>
    <message>
        <source>System cursor</source>
        <translation>시스템 커서</translation>
    </message>
    <message>
        <source>Color dot</source>
        <translation>색 점</translation>
    </message>
    <message>
        <source>High contrast</source>
        <translation>고대비</translation>
    </message>
    <message>
        <source>Letter badge</source>
        <translation>글자 배지</translation>
    </message>
    <message>
        <source>Use current: %1</source>
        <translation>현재 배치 사용: %1</translation>
    </message>
    <message>
        <source>Clear primary layout</source>
        <translation>주 키보드 배치 지우기</translation>
    </message>
    <message>
        <source>No selectable layouts found</source>
        <translation>선택할 수 있는 배치가 없습니다</translation>
    </message>
    <message>
        <source>Not set</source>
        <translation>설정 안 됨</translation>
    </message>
    <message>
        <source>Unavailable</source>
        <translation>사용할 수 없음</translation>
    </message>
    <message>
        <source>Primary layout: %1</source>
        <translation>주 키보드 배치: %1</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>끔</translation>
    </message>
    <message>
        <source>1 second</source>
        <translation>1초</translation>
    </message>
    <message numerus="yes">
        <source>%n seconds</source>
        <translation>
            <numerusform>%n초</numerusform>
        </translation>
    </message>
    <message>
        <source>Custom seconds...</source>
        <translation>초 직접 지정…</translation>
    </message>
    <message>
        <source>Auto-return: %1</source>
        <translation>자동 복귀: %1</translation>
    </message>
</context>
<context>
    <name>UpdateCheck</name>
    <message>
        <source>Check for Updates</source>
        <translation>업데이트 확인</translation>
    </message>
    <message>
        <source>%1 runs from the build folder %2. Update the source and build it again for a newer version.</source>
        <translation>%1은(는) 빌드 폴더 %2에서 실행 중입니다. 새 버전을 사용하려면 소스를 업데이트하고 다시 빌드하십시오.</translation>
    </message>
    <message>
        <source>%1 is installed from the Debian package &quot;%2&quot;. Your system&apos;s package manager brings newer versions.</source>
        <translation>%1은(는) 데비안 패키지 &quot;%2&quot;에서 설치되었습니다. 새 버전은 시스템의 패키지 관리자가 제공합니다.</translation>
    </message>
    <message>
        <source>%1 runs from an unknown place, not from a package. Install a newer version the way this one was installed.</source>
        <translation>%1은(는) 패키지가 아닌 알 수 없는 위치에서 실행 중입니다. 이 버전을 설치한 방법으로 새 버전을 설치하십시오.</translation>
    </message>
    <message>
        <source>%1 runs from %2, not from a package. Install a newer version the way this one was installed.</source>
        <translation>%1은(는) 패키지가 아닌 %2에서 실행 중입니다. 이 버전을 설치한 방법으로 새 버전을 설치하십시오.</translation>
    </message>
</context>
</TS>
