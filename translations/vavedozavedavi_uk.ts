<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk">
<context>
    <name>CommandLine</name>
    <message>
        <source>unrecognized option &apos;%1&apos;</source>
        <translation>нерозпізнаний параметр «%1»</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>неочікуваний аргумент «%1»</translation>
    </message>
    <message>
        <source>Usage: %1 [--help] [--version]</source>
        <translation>Використання: %1 [--help] [--version]</translation>
    </message>
    <message>
        <source>Shows the keyboard input language on the mouse pointer: a small badge (&quot;En&quot;, &quot;Ру&quot;, &quot;DE&quot;)
beside the desktop&apos;s own arrow, I-beam and hand, in every application of the X session.
It stays in the system tray until it is quit from its menu or stopped; the desktop&apos;s own
cursors are put back when it ends.
</source>
        <translation>Показує мову введення клавіатури на вказівнику миші: невеликий значок («En», «Ру», «DE»)
поруч зі стрілкою, текстовим курсором і рукою стільниці в усіх програмах сеансу X.
Програма залишається в системному лотку, доки її не закриють з меню або не зупинять;
після завершення стільниця отримує назад власні курсори.
</translation>
    </message>
    <message>
        <source>show this help and exit</source>
        <translation>показати цю довідку і вийти</translation>
    </message>
    <message>
        <source>show the version and exit</source>
        <translation>показати версію і вийти</translation>
    </message>
    <message>
        <source>It needs an X display (DISPLAY): an X11 session, or Xwayland under Wayland.
Only one copy runs per display and user; a second start names the running one and exits.
The log is written to /tmp/VavedozaveDavi.log. See VavedozaveDavi(1) for the environment
variables, files and signals.
</source>
        <translation>Потрібен X-дисплей (DISPLAY): сеанс X11 або Xwayland у Wayland.
На кожному дисплеї для кожного користувача працює лише одна копія; повторний запуск називає запущену і завершується.
Журнал записується до /tmp/VavedozaveDavi.log. Змінні середовища, файли і сигнали
описано у VavedozaveDavi(1).
</translation>
    </message>
    <message>
        <source>this is a Wayland session without an X display (DISPLAY is not set)</source>
        <translation>це сеанс Wayland без X-дисплея (змінну DISPLAY не встановлено)</translation>
    </message>
    <message>
        <source>there is no X display (DISPLAY is not set)</source>
        <translation>немає X-дисплея (змінну DISPLAY не встановлено)</translation>
    </message>
    <message>
        <source>%1: cannot run: %2.
It works in an X11 session, or in a Wayland session through Xwayland with DISPLAY set (for example DISPLAY=:0);
set BADGEPOINT_PLATFORM=sim to run on the simulated platform instead.
</source>
        <translation>%1: неможливо запустити: %2.
Програма працює в сеансі X11 або в сеансі Wayland через Xwayland із встановленою змінною DISPLAY (наприклад, DISPLAY=:0);
встановіть BADGEPOINT_PLATFORM=sim, щоб запустити її на імітованій платформі.
</translation>
    </message>
    <message>
        <source>Try &apos;%1 --help&apos; for more information.</source>
        <translation>Докладніше: «%1 --help».</translation>
    </message>
    <message>
        <source>no X display: DISPLAY is not set</source>
        <translation>немає X-дисплея: змінну DISPLAY не встановлено</translation>
    </message>
    <message>
        <source>cannot open the X display %1</source>
        <translation>не вдалося відкрити X-дисплей %1</translation>
    </message>
</context>
<context>
    <name>Console</name>
    <message>
        <source>unknown</source>
        <comment>the process of the running copy</comment>
        <translation>невідомий</translation>
    </message>
    <message>
        <source>VavedozaveDavi is already running on this display (process %1); this copy exits.</source>
        <translation>VavedozaveDavi вже запущено на цьому дисплеї (процес %1); ця копія завершує роботу.</translation>
    </message>
    <message>
        <source>VavedozaveDavi: cannot make sure no other copy runs on this display: %1 (%2)</source>
        <translation>VavedozaveDavi: не вдалося переконатися, що на цьому дисплеї не запущено іншу копію: %1 (%2)</translation>
    </message>
    <message>
        <source>Status item: no system tray is running; the icon appears when one starts</source>
        <translation>Піктограма стану: системний лоток не запущено; піктограма з’явиться, щойно він запуститься</translation>
    </message>
    <message>
        <source>Status item: no widget support; the item has no icon or menu</source>
        <translation>Піктограма стану: немає підтримки віджетів; піктограма не матиме зображення і меню</translation>
    </message>
</context>
<context>
    <name>CustomDelayDialog</name>
    <message>
        <source>Enter a whole number of seconds from 0 to %1 (one day); 0 turns automatic return off.</source>
        <translation>Введіть ціле число секунд від 0 до %1 (одна доба); 0 вимикає автоматичне повернення.</translation>
    </message>
    <message>
        <source>No delay was entered. %1</source>
        <translation>Затримку не введено. %1</translation>
    </message>
    <message>
        <source>A delay cannot be negative. %1</source>
        <translation>Затримка не може бути від’ємною. %1</translation>
    </message>
    <message>
        <source>“%1” is too large a number. %2</source>
        <translation>«%1» — занадто велике число. %2</translation>
    </message>
    <message>
        <source>“%1” is not a whole number of seconds. %2</source>
        <translation>«%1» — не ціле число секунд. %2</translation>
    </message>
    <message numerus="yes">
        <source>The delay was capped at %n seconds (one day), the longest there is.</source>
        <translation>
            <numerusform>Затримку обмежено %n секундою (одна доба) — це найбільше можливе значення.</numerusform>
            <numerusform>Затримку обмежено %n секундами (одна доба) — це найбільше можливе значення.</numerusform>
            <numerusform>Затримку обмежено %n секундами (одна доба) — це найбільше можливе значення.</numerusform>
        </translation>
    </message>
    <message>
        <source>Auto-return timer</source>
        <translation>Таймер автоповернення</translation>
    </message>
    <message>
        <source>Enter delay in seconds. Use 0 to disable automatic return.</source>
        <translation>Введіть затримку в секундах. 0 вимикає автоматичне повернення.</translation>
    </message>
    <message>
        <source>Seconds</source>
        <translation>Секунди</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Зберегти</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Скасувати</translation>
    </message>
</context>
<context>
    <name>GnomeShellCompanion</name>
    <message>
        <source>The pointer&apos;s badge needs the GNOME Shell companion</source>
        <translation>Для значка на вказівнику потрібне розширення-супутник для GNOME Shell</translation>
    </message>
    <message>
        <source>On GNOME&apos;s Wayland session only GNOME Shell itself can draw on the pointer. Turn the companion on with:

    %1

After the first install, log out and in again before that. The badge appears as soon as the companion runs.</source>
        <translation>У сеансі Wayland середовища GNOME малювати на вказівнику може лише сам GNOME Shell. Увімкніть розширення-супутник командою:

    %1

Після першого встановлення перед цим вийдіть із системи й увійдіть знову. Значок з’явиться, щойно розширення-супутник запрацює.</translation>
    </message>
</context>
<context>
    <name>KWinScript</name>
    <message>
        <source>The pointer&apos;s badge needs the KWin script</source>
        <translation>Для значка на вказівнику потрібен скрипт KWin</translation>
    </message>
    <message>
        <source>On KDE Plasma&apos;s Wayland session only KWin itself can draw beside the pointer over every window. Turn on &quot;%1&quot; in System Settings &gt; Window Management &gt; KWin Scripts, or run:

    %2
    %3

The badge appears as soon as the script runs.</source>
        <translation>У сеансі Wayland середовища KDE Plasma малювати поруч із вказівником над усіма вікнами може лише сам KWin. Увімкніть «%1» у розділі Системні параметри &gt; Керування вікнами &gt; Скрипти KWin або виконайте:

    %2
    %3

Значок з’явиться, щойно скрипт запрацює.</translation>
    </message>
    <message>
        <source>On KDE Plasma&apos;s Wayland session only KWin itself can draw beside the pointer over every window, and the program&apos;s KWin script is not installed. Install it for yourself with:

    %1

Then start %2 again. Until then only X11 windows show the badge.</source>
        <translation>У сеансі Wayland середовища KDE Plasma малювати поруч із вказівником над усіма вікнами може лише сам KWin, а скрипт KWin програми не встановлено. Встановіть його для себе командою:

    %1

Потім запустіть %2 знову. До того часу значок показують лише вікна X11.</translation>
    </message>
</context>
<context>
    <name>Notification</name>
    <message>
        <source>It runs on this display (process %1); this copy exits.</source>
        <translation>Програма працює на цьому дисплеї (процес %1); ця копія завершує роботу.</translation>
    </message>
    <message>
        <source>It runs on this display; this copy exits.</source>
        <translation>Програма працює на цьому дисплеї; ця копія завершує роботу.</translation>
    </message>
    <message>
        <source>%1 is already running</source>
        <translation>%1 вже запущено</translation>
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
        <translation>Стиль курсора</translation>
    </message>
    <message>
        <source>Primary layout</source>
        <translation>Основна розкладка</translation>
    </message>
    <message>
        <source>Auto-return timer</source>
        <translation>Таймер автоповернення</translation>
    </message>
    <message>
        <source>Reapply for current language</source>
        <translation>Застосувати знову для поточної мови</translation>
    </message>
    <message>
        <source>Restore system cursors</source>
        <translation>Відновити системні курсори</translation>
    </message>
    <message>
        <source>Check for Updates...</source>
        <translation>Перевірити наявність оновлень…</translation>
    </message>
    <message>
        <source>Launch at Login</source>
        <translation>Запускати під час входу</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Вийти</translation>
    </message>
    <message>
        <source>System cursor</source>
        <translation>Системний курсор</translation>
    </message>
    <message>
        <source>Color dot</source>
        <translation>Кольорова крапка</translation>
    </message>
    <message>
        <source>High contrast</source>
        <translation>Висока контрастність</translation>
    </message>
    <message>
        <source>Letter badge</source>
        <translation>Значок із літерами</translation>
    </message>
    <message>
        <source>Use current: %1</source>
        <translation>Використати поточну: %1</translation>
    </message>
    <message>
        <source>Clear primary layout</source>
        <translation>Скинути основну розкладку</translation>
    </message>
    <message>
        <source>No selectable layouts found</source>
        <translation>Немає розкладок для вибору</translation>
    </message>
    <message>
        <source>Not set</source>
        <translation>не задано</translation>
    </message>
    <message>
        <source>Unavailable</source>
        <translation>недоступна</translation>
    </message>
    <message>
        <source>Primary layout: %1</source>
        <translation>Основна розкладка: %1</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Вимкнено</translation>
    </message>
    <message>
        <source>1 second</source>
        <translation>1 секунда</translation>
    </message>
    <message numerus="yes">
        <source>%n seconds</source>
        <translation>
            <numerusform>%n секунда</numerusform>
            <numerusform>%n секунди</numerusform>
            <numerusform>%n секунд</numerusform>
        </translation>
    </message>
    <message>
        <source>Custom seconds...</source>
        <translation>Інша кількість секунд…</translation>
    </message>
    <message>
        <source>Auto-return: %1</source>
        <translation>Автоповернення: %1</translation>
    </message>
</context>
<context>
    <name>UpdateCheck</name>
    <message>
        <source>Check for Updates</source>
        <translation>Перевірка оновлень</translation>
    </message>
    <message>
        <source>%1 runs from the build folder %2. Update the source and build it again for a newer version.</source>
        <translation>%1 запущено з теки збирання %2. Щоб отримати новішу версію, оновіть початковий код і зберіть програму знову.</translation>
    </message>
    <message>
        <source>%1 is installed from the Debian package &quot;%2&quot;. Your system&apos;s package manager brings newer versions.</source>
        <translation>%1 встановлено з пакунка Debian «%2». Новіші версії надходять через засіб керування пакунками вашої системи.</translation>
    </message>
    <message>
        <source>%1 runs from an unknown place, not from a package. Install a newer version the way this one was installed.</source>
        <translation>%1 запущено з невідомого місця, а не з пакунка. Встановіть новішу версію так само, як було встановлено цю.</translation>
    </message>
    <message>
        <source>%1 runs from %2, not from a package. Install a newer version the way this one was installed.</source>
        <translation>%1 запущено з %2, а не з пакунка. Встановіть новішу версію так само, як було встановлено цю.</translation>
    </message>
</context>
</TS>
