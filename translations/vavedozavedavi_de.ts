<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>CommandLine</name>
    <message>
        <source>unrecognized option &apos;%1&apos;</source>
        <translation>unbekannte Option „%1“</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>unerwartetes Argument „%1“</translation>
    </message>
    <message>
        <source>Usage: %1 [--help] [--version]</source>
        <translation>Aufruf: %1 [--help] [--version]</translation>
    </message>
    <message>
        <source>Shows the keyboard input language on the mouse pointer: a small badge (&quot;En&quot;, &quot;Ру&quot;, &quot;DE&quot;)
beside the desktop&apos;s own arrow, I-beam and hand, in every application of the X session.
It stays in the system tray until it is quit from its menu or stopped; the desktop&apos;s own
cursors are put back when it ends.
</source>
        <translation>Zeigt die Eingabesprache der Tastatur am Mauszeiger: ein kleines Abzeichen („En“, „Ру“, „DE“)
neben dem Pfeil, der Textmarke und der Hand des Desktops, in jeder Anwendung der X-Sitzung.
Es bleibt im Infobereich der Kontrollleiste, bis es über sein Menü beendet oder angehalten wird;
beim Beenden erhält der Desktop seine eigenen Zeiger zurück.
</translation>
    </message>
    <message>
        <source>show this help and exit</source>
        <translation>diese Hilfe anzeigen und beenden</translation>
    </message>
    <message>
        <source>show the version and exit</source>
        <translation>die Version anzeigen und beenden</translation>
    </message>
    <message>
        <source>It needs an X display (DISPLAY): an X11 session, or Xwayland under Wayland.
Only one copy runs per display and user; a second start names the running one and exits.
The log is written to /tmp/VavedozaveDavi.log. See VavedozaveDavi(1) for the environment
variables, files and signals.
</source>
        <translation>Benötigt eine X-Anzeige (DISPLAY): eine X11-Sitzung oder Xwayland unter Wayland.
Je Anzeige und Benutzer läuft nur eine Instanz; ein zweiter Start nennt die laufende und beendet sich.
Das Protokoll wird nach /tmp/VavedozaveDavi.log geschrieben. Umgebungsvariablen, Dateien und
Signale beschreibt VavedozaveDavi(1).
</translation>
    </message>
    <message>
        <source>this is a Wayland session without an X display (DISPLAY is not set)</source>
        <translation>dies ist eine Wayland-Sitzung ohne X-Anzeige (DISPLAY ist nicht gesetzt)</translation>
    </message>
    <message>
        <source>there is no X display (DISPLAY is not set)</source>
        <translation>es gibt keine X-Anzeige (DISPLAY ist nicht gesetzt)</translation>
    </message>
    <message>
        <source>%1: cannot run: %2.
It works in an X11 session, or in a Wayland session through Xwayland with DISPLAY set (for example DISPLAY=:0);
set BADGEPOINT_PLATFORM=sim to run on the simulated platform instead.
</source>
        <translation>%1: Start nicht möglich: %2.
Das Programm läuft in einer X11-Sitzung oder in einer Wayland-Sitzung über Xwayland mit gesetztem DISPLAY (zum Beispiel DISPLAY=:0);
mit BADGEPOINT_PLATFORM=sim läuft es stattdessen auf der simulierten Plattform.
</translation>
    </message>
    <message>
        <source>Try &apos;%1 --help&apos; for more information.</source>
        <translation>„%1 --help“ zeigt weitere Informationen.</translation>
    </message>
    <message>
        <source>no X display: DISPLAY is not set</source>
        <translation>keine X-Anzeige: DISPLAY ist nicht gesetzt</translation>
    </message>
    <message>
        <source>cannot open the X display %1</source>
        <translation>die X-Anzeige %1 kann nicht geöffnet werden</translation>
    </message>
</context>
<context>
    <name>Console</name>
    <message>
        <source>unknown</source>
        <comment>the process of the running copy</comment>
        <translation>unbekannt</translation>
    </message>
    <message>
        <source>VavedozaveDavi is already running on this display (process %1); this copy exits.</source>
        <translation>VavedozaveDavi läuft bereits auf dieser Anzeige (Prozess %1); diese Instanz wird beendet.</translation>
    </message>
    <message>
        <source>VavedozaveDavi: cannot make sure no other copy runs on this display: %1 (%2)</source>
        <translation>VavedozaveDavi: Es lässt sich nicht sicherstellen, dass keine weitere Instanz auf dieser Anzeige läuft: %1 (%2)</translation>
    </message>
    <message>
        <source>Status item: no system tray is running; the icon appears when one starts</source>
        <translation>Statussymbol: Kein Infobereich aktiv; das Symbol erscheint, sobald einer gestartet wird</translation>
    </message>
    <message>
        <source>Status item: no widget support; the item has no icon or menu</source>
        <translation>Statussymbol: Keine Unterstützung für Bedienelemente; das Symbol hat weder Bild noch Menü</translation>
    </message>
</context>
<context>
    <name>CustomDelayDialog</name>
    <message>
        <source>Enter a whole number of seconds from 0 to %1 (one day); 0 turns automatic return off.</source>
        <translation>Geben Sie eine ganze Zahl von Sekunden zwischen 0 und %1 (ein Tag) ein; 0 schaltet die automatische Rückkehr aus.</translation>
    </message>
    <message>
        <source>No delay was entered. %1</source>
        <translation>Es wurde keine Verzögerung eingegeben. %1</translation>
    </message>
    <message>
        <source>A delay cannot be negative. %1</source>
        <translation>Eine Verzögerung kann nicht negativ sein. %1</translation>
    </message>
    <message>
        <source>“%1” is too large a number. %2</source>
        <translation>„%1“ ist eine zu große Zahl. %2</translation>
    </message>
    <message>
        <source>“%1” is not a whole number of seconds. %2</source>
        <translation>„%1“ ist keine ganze Zahl von Sekunden. %2</translation>
    </message>
    <message numerus="yes">
        <source>The delay was capped at %n seconds (one day), the longest there is.</source>
        <translation>
            <numerusform>Die Verzögerung wurde auf %n Sekunde (ein Tag) begrenzt, mehr ist nicht möglich.</numerusform>
            <numerusform>Die Verzögerung wurde auf %n Sekunden (ein Tag) begrenzt, mehr ist nicht möglich.</numerusform>
        </translation>
    </message>
    <message>
        <source>Auto-return timer</source>
        <translation>Automatische Rückkehr</translation>
    </message>
    <message>
        <source>Enter delay in seconds. Use 0 to disable automatic return.</source>
        <translation>Geben Sie die Verzögerung in Sekunden ein. 0 schaltet die automatische Rückkehr aus.</translation>
    </message>
    <message>
        <source>Seconds</source>
        <translation>Sekunden</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>GnomeShellCompanion</name>
    <message>
        <source>The pointer&apos;s badge needs the GNOME Shell companion</source>
        <translation>Das Abzeichen am Mauszeiger braucht die GNOME-Shell-Begleiterweiterung</translation>
    </message>
    <message>
        <source>On GNOME&apos;s Wayland session only GNOME Shell itself can draw on the pointer. Turn the companion on with:

    %1

After the first install, log out and in again before that. The badge appears as soon as the companion runs.</source>
        <translation>In der Wayland-Sitzung von GNOME kann nur GNOME Shell selbst auf dem Mauszeiger zeichnen. Schalten Sie die Begleiterweiterung ein mit:

    %1

Nach der ersten Installation melden Sie sich vorher einmal ab und wieder an. Das Abzeichen erscheint, sobald die Begleiterweiterung läuft.</translation>
    </message>
</context>
<context>
    <name>KWinScript</name>
    <message>
        <source>The pointer&apos;s badge needs the KWin script</source>
        <translation>Das Abzeichen am Mauszeiger braucht das KWin-Skript</translation>
    </message>
    <message>
        <source>On KDE Plasma&apos;s Wayland session only KWin itself can draw beside the pointer over every window. Turn on &quot;%1&quot; in System Settings &gt; Window Management &gt; KWin Scripts, or run:

    %2
    %3

The badge appears as soon as the script runs.</source>
        <translation>In der Wayland-Sitzung von KDE Plasma kann nur KWin selbst neben dem Mauszeiger über allen Fenstern zeichnen. Aktivieren Sie „%1“ unter Systemeinstellungen &gt; Fensterverwaltung &gt; KWin-Skripte oder führen Sie aus:

    %2
    %3

Das Abzeichen erscheint, sobald das Skript läuft.</translation>
    </message>
    <message>
        <source>On KDE Plasma&apos;s Wayland session only KWin itself can draw beside the pointer over every window, and the program&apos;s KWin script is not installed. Install it for yourself with:

    %1

Then start %2 again. Until then only X11 windows show the badge.</source>
        <translation>In der Wayland-Sitzung von KDE Plasma kann nur KWin selbst neben dem Mauszeiger über allen Fenstern zeichnen, und das KWin-Skript des Programms ist nicht installiert. Installieren Sie es für sich mit:

    %1

Starten Sie dann %2 erneut. Bis dahin zeigen nur X11-Fenster das Abzeichen.</translation>
    </message>
</context>
<context>
    <name>Notification</name>
    <message>
        <source>It runs on this display (process %1); this copy exits.</source>
        <translation>Es läuft auf dieser Anzeige (Prozess %1); diese Instanz wird beendet.</translation>
    </message>
    <message>
        <source>It runs on this display; this copy exits.</source>
        <translation>Es läuft auf dieser Anzeige; diese Instanz wird beendet.</translation>
    </message>
    <message>
        <source>%1 is already running</source>
        <translation>%1 läuft bereits</translation>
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
        <translation>Zeigerstil</translation>
    </message>
    <message>
        <source>Primary layout</source>
        <translation>Hauptbelegung</translation>
    </message>
    <message>
        <source>Auto-return timer</source>
        <translation>Automatische Rückkehr</translation>
    </message>
    <message>
        <source>Reapply for current language</source>
        <translation>Für aktuelle Sprache erneut anwenden</translation>
    </message>
    <message>
        <source>Restore system cursors</source>
        <translation>Systemzeiger wiederherstellen</translation>
    </message>
    <message>
        <source>Check for Updates...</source>
        <translation>Nach Aktualisierungen suchen…</translation>
    </message>
    <message>
        <source>Launch at Login</source>
        <translation>Beim Anmelden starten</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>System cursor</source>
        <translation>Systemzeiger</translation>
    </message>
    <message>
        <source>Color dot</source>
        <translation>Farbpunkt</translation>
    </message>
    <message>
        <source>High contrast</source>
        <translation>Hoher Kontrast</translation>
    </message>
    <message>
        <source>Letter badge</source>
        <translation>Buchstabenabzeichen</translation>
    </message>
    <message>
        <source>Use current: %1</source>
        <translation>Aktuelle verwenden: %1</translation>
    </message>
    <message>
        <source>Clear primary layout</source>
        <translation>Hauptbelegung entfernen</translation>
    </message>
    <message>
        <source>No selectable layouts found</source>
        <translation>Keine auswählbaren Belegungen gefunden</translation>
    </message>
    <message>
        <source>Not set</source>
        <translation>Nicht festgelegt</translation>
    </message>
    <message>
        <source>Unavailable</source>
        <translation>Nicht verfügbar</translation>
    </message>
    <message>
        <source>Primary layout: %1</source>
        <translation>Hauptbelegung: %1</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>1 second</source>
        <translation>1 Sekunde</translation>
    </message>
    <message numerus="yes">
        <source>%n seconds</source>
        <translation>
            <numerusform>%n Sekunde</numerusform>
            <numerusform>%n Sekunden</numerusform>
        </translation>
    </message>
    <message>
        <source>Custom seconds...</source>
        <translation>Eigene Sekundenzahl…</translation>
    </message>
    <message>
        <source>Auto-return: %1</source>
        <translation>Automatische Rückkehr: %1</translation>
    </message>
</context>
<context>
    <name>UpdateCheck</name>
    <message>
        <source>Check for Updates</source>
        <translation>Nach Aktualisierungen suchen</translation>
    </message>
    <message>
        <source>%1 runs from the build folder %2. Update the source and build it again for a newer version.</source>
        <translation>%1 läuft aus dem Build-Ordner %2. Aktualisieren Sie die Quellen und bauen Sie es neu, um eine neuere Version zu erhalten.</translation>
    </message>
    <message>
        <source>%1 is installed from the Debian package &quot;%2&quot;. Your system&apos;s package manager brings newer versions.</source>
        <translation>%1 ist aus dem Debian-Paket „%2“ installiert. Die Paketverwaltung Ihres Systems liefert neuere Versionen.</translation>
    </message>
    <message>
        <source>%1 runs from an unknown place, not from a package. Install a newer version the way this one was installed.</source>
        <translation>%1 läuft von einem unbekannten Ort, nicht aus einem Paket. Installieren Sie eine neuere Version auf demselben Weg wie diese.</translation>
    </message>
    <message>
        <source>%1 runs from %2, not from a package. Install a newer version the way this one was installed.</source>
        <translation>%1 läuft aus %2, nicht aus einem Paket. Installieren Sie eine neuere Version auf demselben Weg wie diese.</translation>
    </message>
</context>
</TS>
