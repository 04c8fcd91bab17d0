<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl">
<context>
    <name>CommandLine</name>
    <message>
        <source>unrecognized option &apos;%1&apos;</source>
        <translation>nierozpoznana opcja „%1”</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>nieoczekiwany argument „%1”</translation>
    </message>
    <message>
        <source>Usage: %1 [--help] [--version]</source>
        <translation>Użycie: %1 [--help] [--version]</translation>
    </message>
    <message>
        <source>Shows the keyboard input language on the mouse pointer: a small badge (&quot;En&quot;, &quot;Ру&quot;, &quot;DE&quot;)
beside the desktop&apos;s own arrow, I-beam and hand, in every application of the X session.
It stays in the system tray until it is quit from its menu or stopped; the desktop&apos;s own
cursors are put back when it ends.
</source>
        <translation>Pokazuje język wprowadzania klawiatury na wskaźniku myszy: małą plakietkę („En”, „Ру”, „DE”)
obok strzałki, kursora tekstowego i dłoni pulpitu, w każdym programie sesji X.
Pozostaje w obszarze powiadomień, dopóki nie zostanie zakończony z menu lub zatrzymany;
po zakończeniu pulpit odzyskuje własne kursory.
</translation>
    </message>
    <message>
        <source>show this help and exit</source>
        <translation>wyświetla tę pomoc i kończy działanie</translation>
    </message>
    <message>
        <source>show the version and exit</source>
        <translation>wyświetla wersję i kończy działanie</translation>
    </message>
    <message>
        <source>It needs an X display (DISPLAY): an X11 session, or Xwayland under Wayland.
Only one copy runs per display and user; a second start names the running one and exits.
The log is written to /tmp/VavedozaveDavi.log. See VavedozaveDavi(1) for the environment
variables, files and signals.
</source>
        <translation>Wymaga ekranu X (DISPLAY): sesji X11 lub Xwayland w Wayland.
Na każdym ekranie dla każdego użytkownika działa tylko jedna kopia; drugie uruchomienie podaje działającą i kończy działanie.
Dziennik jest zapisywany w /tmp/VavedozaveDavi.log. Zmienne środowiskowe, pliki i sygnały
opisuje VavedozaveDavi(1).
</translation>
    </message>
    <message>
        <source>this is a Wayland session without an X display (DISPLAY is not set)</source>
        <translation>to jest sesja Wayland bez ekranu X (zmienna DISPLAY nie jest ustawiona)</translation>
    </message>
    <message>
        <source>there is no X display (DISPLAY is not set)</source>
        <translation>brak ekranu X (zmienna DISPLAY nie jest ustawiona)</translation>
    </message>
    <message>
        <source>%1: cannot run: %2.
It works in an X11 session, or in a Wayland session through Xwayland with DISPLAY set (for example DISPLAY=:0);
set BADGEPOINT_PLATFORM=sim to run on the simulated platform instead.
</source>
        <translation>%1: nie można uruchomić: %2.
Program działa w sesji X11 lub w sesji Wayland przez Xwayland z ustawioną zmienną DISPLAY (na przykład DISPLAY=:0);
proszę ustawić BADGEPOINT_PLATFORM=sim, aby uruchomić go na symulowanej platformie.
</translation>
    </message>
    <message>
        <source>Try &apos;%1 --help&apos; for more information.</source>
        <translation>Polecenie „%1 --help” wyświetli więcej informacji.</translation>
    </message>
    <message>
        <source>no X display: DISPLAY is not set</source>
        <translation>brak ekranu X: zmienna DISPLAY nie jest ustawiona</translation>
    </message>
    <message>
        <source>cannot open the X display %1</source>
        <translation>nie można otworzyć ekranu X %1</translation>
    </message>
</context>
<context>
    <name>Console</name>
    <message>
        <source>unknown</source>
        <comment>the process of the running copy</comment>
        <translation>nieznany</translation>
    </message>
    <message>
        <source>VavedozaveDavi is already running on this display (process %1); this copy exits.</source>
        <translation>VavedozaveDavi już działa na tym ekranie (proces %1); ta kopia kończy działanie.</translation>
    </message>
    <message>
        <source>VavedozaveDavi: cannot make sure no other copy runs on this display: %1 (%2)</source>
        <translation>VavedozaveDavi: nie można upewnić się, że na tym ekranie nie działa inna kopia: %1 (%2)</translation>
    </message>
    <message>
        <source>Status item: no system tray is running; the icon appears when one starts</source>
        <translation>Ikona stanu: obszar powiadomień nie jest uruchomiony; ikona pojawi się po jego uruchomieniu</translation>
    </message>
    <message>
        <source>Status item: no widget support; the item has no icon or menu</source>
        <translation>Ikona stanu: brak obsługi widżetów; ikona nie będzie miała obrazu ani menu</translation>
    </message>
</context>
<context>
    <name>CustomDelayDialog</name>
    <message>
        <source>Enter a whole number of seconds from 0 to %1 (one day); 0 turns automatic return off.</source>
        <translation>Proszę wpisać całkowitą liczbę sekund od 0 do %1 (jedna doba); 0 wyłącza automatyczny powrót.</translation>
    </message>
    <message>
        <source>No delay was entered. %1</source>
        <translation>Nie wpisano opóźnienia. %1</translation>
    </message>
    <message>
        <source>A delay cannot be negative. %1</source>
        <translation>Opóźnienie nie może być ujemne. %1</translation>
    </message>
    <message>
        <source>“%1” is too large a number. %2</source>
        <translation>„%1” to zbyt duża liczba. %2</translation>
    </message>
    <message>
        <source>“%1” is not a whole number of seconds. %2</source>
        <translation>„%1” nie jest całkowitą liczbą sekund. %2</translation>
    </message>
    <message numerus="yes">
        <source>The delay was capped at %n seconds (one day), the longest there is.</source>
        <translation>
            <numerusform>Opóźnienie ograniczono do %n sekundy (jedna doba), czyli do maksimum.</numerusform>
            <numerusform>Opóźnienie ograniczono do %n sekund (jedna doba), czyli do maksimum.</numerusform>
            <numerusform>Opóźnienie ograniczono do %n sekund (jedna doba), czyli do maksimum.</numerusform>
        </translation>
    </message>
    <message>
        <source>Auto-return timer</source>
        <translation>Automatyczny powrót</translation>
    </message>
    <message>
        <source>Enter delay in seconds. Use 0 to disable automatic return.</source>
        <translation>Proszę wpisać opóźnienie w sekundach. 0 wyłącza automatyczny powrót.</translation>
    </message>
    <message>
        <source>Seconds</source>
        <translation>Sekundy</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Zapisz</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
</context>
<context>
    <name>GnomeShellCompanion</name>
    <message>
        <source>The pointer&apos;s badge needs the GNOME Shell companion</source>
        <translation>Plakietka na wskaźniku wymaga rozszerzenia towarzyszącego dla GNOME Shell</translation>
    </message>
    <message>
        <source>On GNOME&apos;s Wayland session only GNOME Shell itself can draw on the pointer. Turn the companion on with:

    %1

After the first install, log out and in again before that. The badge appears as soon as the companion runs.</source>
        <translation>W sesji Wayland środowiska GNOME tylko sam GNOME Shell może rysować na wskaźniku. Proszę włączyć rozszerzenie towarzyszące poleceniem:

    %1

Po pierwszej instalacji należy wcześniej wylogować się i zalogować ponownie. Plakietka pojawi się, gdy tylko rozszerzenie towarzyszące zacznie działać.</translation>
    </message>
</context>
<context>
    <name>KWinScript</name>
    <message>
        <source>The pointer&apos;s badge needs the KWin script</source>
        <translation>Plakietka na wskaźniku wymaga skryptu KWin</translation>
    </message>
    <message>
        <source>On KDE Plasma&apos;s Wayland session only KWin itself can draw beside the pointer over every window. Turn on &quot;%1&quot; in System Settings &gt; Window Management &gt; KWin Scripts, or run:

    %2
    %3

The badge appears as soon as the script runs.</source>
        <translation>W sesji Wayland środowiska KDE Plasma tylko sam KWin może rysować obok wskaźnika nad wszystkimi oknami. Proszę włączyć „%1” w Ustawienia systemowe &gt; Zarządzanie oknami &gt; Skrypty KWin lub wykonać:

    %2
    %3

Plakietka pojawi się, gdy tylko skrypt zacznie działać.</translation>
    </message>
    <message>
        <source>On KDE Plasma&apos;s Wayland session only KWin itself can draw beside the pointer over every window, and the program&apos;s KWin script is not installed. Install it for yourself with:

    %1

Then start %2 again. Until then only X11 windows show the badge.</source>
        <translation>W sesji Wayland środowiska KDE Plasma tylko sam KWin może rysować obok wskaźnika nad wszystkimi oknami, a skrypt KWin programu nie jest zainstalowany. Proszę zainstalować go dla siebie poleceniem:

    %1

Następnie proszę ponownie uruchomić %2. Do tego czasu plakietkę pokazują tylko okna X11.</translation>
    </message>
</context>
<context>
    <name>Notification</name>
    <message>
        <source>It runs on this display (process %1); this copy exits.</source>
        <translation>Działa na tym ekranie (proces %1); ta kopia kończy działanie.</translation>
    </message>
    <message>
        <source>It runs on this display; this copy exits.</source>
        <translation>Działa na tym ekranie; ta kopia kończy działanie.</translation>
    </message>
    <message>
        <source>%1 is already running</source>
        <translation>%1 już działa</translation>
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
        <translation>Styl kursora</translation>
    </message>
    <message>
        <source>Primary layout</source>
        <translation>Główny układ</translation>
    </message>
    <message>
        <source>Auto-return timer</source>
        <translation>Automatyczny powrót</translation>
    </message>
    <message>
        <source>Reapply for current language</source>
        <translation>Zastosuj ponownie dla bieżącego języka</translation>
    </message>
    <message>
        <source>Restore system cursors</source>
        <translation>Przywróć kursory systemowe</translation>
    </message>
    <message>
        <source>Check for Updates...</source>
        <translation>Sprawdź dostępność aktualizacji…</translation>
    </message>
    <message>
        <source>Launch at Login</source>
        <translation>Uruchamianie po zalogowaniu</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Zakończ</translation>
    </message>
    <message>
        <source>System cursor</source>
        <translation>Kursor systemowy</translation>
    </message>
    <message>
        <source>Color dot</source>
        <translation>Kolorowa kropka</translation>
    </message>
    <message>
        <source>High contrast</source>
        <translation>Wysoki kontrast</translation>
    </message>
    <message>
        <source>Letter badge</source>
        <translation>Plakietka z literami</translation>
    </message>
    <message>
        <source>Use current: %1</source>
        <translation>Użyj bieżącego: %1</translation>
    </message>
    <message>
        <source>Clear primary layout</source>
        <translation>Wyczyść główny układ</translation>
    </message>
    <message>
        <source>No selectable layouts found</source>
        <translation>Nie odnaleziono układów do wyboru</translation>
    </message>
    <message>
        <source>Not set</source>
        <translation>Nie ustawiono</translation>
    </message>
    <message>
        <source>Unavailable</source>
        <translation>Niedostępny</translation>
    </message>
    <message>
        <source>Primary layout: %1</source>
        <translation>Główny układ: %1</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Wyłączony</translation>
    </message>
    <message>
        <source>1 second</source>
        <translation>1 sekunda</translation>
    </message>
    <message numerus="yes">
        <source>%n seconds</source>
        <translation>
            <numerusform>%n sekunda</numerusform>
            <numerusform>%n sekundy</numerusform>
            <numerusform>%n sekund</numerusform>
        </translation>
    </message>
    <message>
        <source>Custom seconds...</source>
        <translation>Własna liczba sekund…</translation>
    </message>
    <message>
        <source>Auto-return: %1</source>
        <translation>Automatyczny powrót: %1</translation>
    </message>
</context>
<context>
    <name>UpdateCheck</name>
    <message>
        <source>Check for Updates</source>
        <translation>Sprawdzanie aktualizacji</translation>
    </message>
    <message>
        <source>%1 runs from the build folder %2. Update the source and build it again for a newer version.</source>
        <translation>%1 działa z katalogu budowania %2. Proszę zaktualizować źródła i zbudować program ponownie, aby uzyskać nowszą wersję.</translation>
    </message>
    <message>
        <source>%1 is installed from the Debian package &quot;%2&quot;. Your system&apos;s package manager brings newer versions.</source>
        <translation>%1 jest zainstalowany z pakietu Debiana „%2”. Nowsze wersje dostarcza menedżer pakietów systemu.</translation>
    </message>
    <message>
        <source>%1 runs from an unknown place, not from a package. Install a newer version the way this one was installed.</source>
        <translation>%1 działa z nieznanego miejsca, nie z pakietu. Proszę zainstalować nowszą wersję w ten sam sposób, w jaki zainstalowano tę.</translation>
    </message>
    <message>
        <source>%1 runs from %2, not from a package. Install a newer version the way this one was installed.</source>
        <translation>%1 działa z %2, nie z pakietu. Proszę zainstalować nowszą wersję w ten sam sposób, w jaki zainstalowano tę.</translation>
    </message>
</context>
</TS>
