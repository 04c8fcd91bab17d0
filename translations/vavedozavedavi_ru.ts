<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
<context>
    <name>CommandLine</name>
    <message>
        <source>unrecognized option &apos;%1&apos;</source>
        <translation>нераспознанный параметр «%1»</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>неожиданный аргумент «%1»</translation>
    </message>
    <message>
        <source>Usage: %1 [--help] [--version]</source>
        <translation>Использование: %1 [--help] [--version]</translation>
    </message>
    <message>
        <source>Shows the keyboard input language on the mouse pointer: a small badge (&quot;En&quot;, &quot;Ру&quot;, &quot;DE&quot;)
beside the desktop&apos;s own arrow, I-beam and hand, in every application of the X session.
It stays in the system tray until it is quit from its menu or stopped; the desktop&apos;s own
cursors are put back when it ends.
</source>
        <translation>Показывает язык ввода клавиатуры на указателе мыши: небольшой значок («En», «Ру», «DE»)
рядом со стрелкой, текстовым курсором и рукой рабочего стола во всех приложениях сеанса X.
Программа остаётся в системном лотке, пока её не закроют из меню или не остановят;
при завершении рабочему столу возвращаются его собственные курсоры.
</translation>
    </message>
    <message>
        <source>show this help and exit</source>
        <translation>показать эту справку и выйти</translation>
    </message>
    <message>
        <source>show the version and exit</source>
        <translation>показать версию и выйти</translation>
    </message>
    <message>
        <source>It needs an X display (DISPLAY): an X11 session, or Xwayland under Wayland.
Only one copy runs per display and user; a second start names the running one and exits.
The log is written to /tmp/VavedozaveDavi.log. See VavedozaveDavi(1) for the environment
variables, files and signals.
</source>
        <translation>Нужен X-дисплей (DISPLAY): сеанс X11 или Xwayland в Wayland.
На каждом дисплее для каждого пользователя работает только одна копия; повторный запуск называет работающую и завершается.
Журнал записывается в /tmp/VavedozaveDavi.log. Переменные окружения, файлы и сигналы
описаны в VavedozaveDavi(1).
</translation>
    </message>
    <message>
        <source>this is a Wayland session without an X display (DISPLAY is not set)</source>
        <translation>это сеанс Wayland без X-дисплея (переменная DISPLAY не задана)</translation>
    </message>
    <message>
        <source>there is no X display (DISPLAY is not set)</source>
        <translation>нет X-дисплея (переменная DISPLAY не задана)</translation>
    </message>
    <message>
        <source>%1: cannot run: %2.
It works in an X11 session, or in a Wayland session through Xwayland with DISPLAY set (for example DISPLAY=:0);
set BADGEPOINT_PLATFORM=sim to run on the simulated platform instead.
</source>
        <translation>%1: запуск невозможен: %2.
Программа работает в сеансе X11 или в сеансе Wayland через Xwayland с заданной переменной DISPLAY (например, DISPLAY=:0);
задайте BADGEPOINT_PLATFORM=sim, чтобы запустить её на имитируемой платформе.
</translation>
    </message>
    <message>
        <source>Try &apos;%1 --help&apos; for more information.</source>
        <translation>Подробнее: «%1 --help».</translation>
    </message>
    <message>
        <source>no X display: DISPLAY is not set</source>
        <translation>нет X-дисплея: переменная DISPLAY не задана</translation>
    </message>
    <message>
        <source>cannot open the X display %1</source>
        <translation>не удаётся открыть X-дисплей %1</translation>
    </message>
</context>
<context>
    <name>Console</name>
    <message>
        <source>unknown</source>
        <comment>the process of the running copy</comment>
        <translation>неизвестен</translation>
    </message>
    <message>
        <source>VavedozaveDavi is already running on this display (process %1); this copy exits.</source>
        <translation>VavedozaveDavi уже запущен на этом дисплее (процесс %1); эта копия завершается.</translation>
    </message>
    <message>
        <source>VavedozaveDavi: cannot make sure no other copy runs on this display: %1 (%2)</source>
        <translation>VavedozaveDavi: не удаётся убедиться, что на этом дисплее не запущена другая копия: %1 (%2)</translation>
    </message>
    <message>
        <source>Status item: no system tray is running; the icon appears when one starts</source>
        <translation>Значок состояния: системный лоток не запущен; значок появится, когда он запустится</translation>
    </message>
    <message>
        <source>Status item: no widget support; the item has no icon or menu</source>
        <translation>Значок состояния: нет поддержки виджетов; у значка не будет изображения и меню</translation>
    </message>
</context>
<context>
    <name>CustomDelayDialog</name>
    <message>
        <source>Enter a whole number of seconds from 0 to %1 (one day); 0 turns automatic return off.</source>
        <translation>Введите целое число секунд от 0 до %1 (одни сутки); 0 отключает автоматический возврат.</translation>
    </message>
    <message>
        <source>No delay was entered. %1</source>
        <translation>Задержка не введена. %1</translation>
    </message>
    <message>
        <source>A delay cannot be negative. %1</source>
        <translation>Задержка не может быть отрицательной. %1</translation>
    </message>
    <message>
        <source>“%1” is too large a number. %2</source>
        <translation>«%1» — слишком большое число. %2</translation>
    </message>
    <message>
        <source>“%1” is not a whole number of seconds. %2</source>
        <translation>«%1» — не целое число секунд. %2</translation>
    </message>
    <message numerus="yes">
        <source>The delay was capped at %n seconds (one day), the longest there is.</source>
        <translation>
            <numerusform>Задержка ограничена %n секундой (одни сутки) — это наибольшее возможное значение.</numerusform>
            <numerusform>Задержка ограничена %n секундами (одни сутки) — это наибольшее возможное значение.</numerusform>
            <numerusform>Задержка ограничена %n секундами (одни сутки) — это наибольшее возможное значение.</numerusform>
        </translation>
    </message>
    <message>
        <source>Auto-return timer</source>
        <translation>Таймер автовозврата</translation>
    </message>
    <message>
        <source>Enter delay in seconds. Use 0 to disable automatic return.</source>
        <translation>Введите задержку в секундах. 0 отключает автоматический возврат.</translation>
    </message>
    <message>
        <source>Seconds</source>
        <translation>Секунды</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>GnomeShellCompanion</name>
    <message>
        <source>The pointer&apos;s badge needs the GNOME Shell companion</source>
        <translation>Для значка на указателе нужно расширение-компаньон для GNOME Shell</translation>
    </message>
    <message>
        <source>On GNOME&apos;s Wayland session only GNOME Shell itself can draw on the pointer. Turn the companion on with:

    %1

After the first install, log out and in again before that. The badge appears as soon as the companion runs.</source>
        <translation>В сеансе Wayland среды GNOME рисовать на указателе может только сам GNOME Shell. Включите расширение-компаньон командой:

    %1

После первой установки перед этим выйдите из системы и войдите снова. Значок появится, как только расширение-компаньон заработает.</translation>
    </message>
</context>
<context>
    <name>KWinScript</name>
    <message>
        <source>The pointer&apos;s badge needs the KWin script</source>
        <translation>Для значка на указателе нужен сценарий KWin</translation>
    </message>
    <message>
        <source>On KDE Plasma&apos;s Wayland session only KWin itself can draw beside the pointer over every window. Turn on &quot;%1&quot; in System Settings &gt; Window Management &gt; KWin Scripts, or run:

    %2
    %3

The badge appears as soon as the script runs.</source>
        <translation>В сеансе Wayland среды KDE Plasma рисовать рядом с указателем поверх всех окон может только сам KWin. Включите «%1» в разделе Параметры системы &gt; Диспетчер окон &gt; Сценарии KWin или выполните:

    %2
    %3

Значок появится, как только сценарий заработает.</translation>
    </message>
    <message>
        <source>On KDE Plasma&apos;s Wayland session only KWin itself can draw beside the pointer over every window, and the program&apos;s KWin script is not installed. Install it for yourself with:

    %1

Then start %2 again. Until then only X11 windows show the badge.</source>
        <translation>В сеансе Wayland среды KDE Plasma рисовать рядом с указателем поверх всех окон может только сам KWin, а сценарий KWin программы не установлен. Установите его для себя командой:

    %1

Затем запустите %2 снова. До тех пор значок показывают только окна X11.</translation>
    </message>
</context>
<context>
    <name>Notification</name>
    <message>
        <source>It runs on this display (process %1); this copy exits.</source>
        <translation>Программа работает на этом дисплее (процесс %1); эта копия завершается.</translation>
    </message>
    <message>
        <source>It runs on this display; this copy exits.</source>
        <translation>Программа работает на этом дисплее; эта копия завершается.</translation>
    </message>
    <message>
        <source>%1 is already running</source>
        <translation>%1 уже запущен</translation>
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
        <translation>Основная раскладка</translation>
    </message>
    <message>
        <source>Auto-return timer</source>
        <translation>Таймер автовозврата</translation>
    </message>
    <message>
        <source>Reapply for current language</source>
        <translation>Применить заново для текущего языка</translation>
    </message>
    <message>
        <source>Restore system cursors</source>
        <translation>Восстановить системные курсоры</translation>
    </message>
    <message>
        <source>Check for Updates...</source>
        <translation>Проверить обновления…</translation>
    </message>
    <message>
        <source>Launch at Login</source>
        <translation>Запускать при входе в систему</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>System cursor</source>
        <translation>Системный курсор</translation>
    </message>
    <message>
        <source>Color dot</source>
        <translation>Цветная точка</translation>
    </message>
    <message>
        <source>High contrast</source>
        <translation>Высокий контраст</translation>
    </message>
    <message>
        <source>Letter badge</source>
        <translation>Значок с буквами</translation>
    </message>
    <message>
        <source>Use current: %1</source>
        <translation>Использовать текущую: %1</translation>
    </message>
    <message>
        <source>Clear primary layout</source>
        <translation>Сбросить основную раскладку</translation>
    </message>
    <message>
        <source>No selectable layouts found</source>
        <translation>Нет раскладок для выбора</translation>
    </message>
    <message>
        <source>Not set</source>
        <translation>не задана</translation>
    </message>
    <message>
        <source>Unavailable</source>
        <translation>недоступна</translation>
    </message>
    <message>
        <source>Primary layout: %1</source>
        <translation>Основная раскладка: %1</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Выключен</translation>
    </message>
    <message>
        <source>1 second</source>
        <translation>1 секунда</translation>
    </message>
    <message numerus="yes">
        <source>%n seconds</source>
        <translation>
            <numerusform>%n секунда</numerusform>
            <numerusform>%n секунды</numerusform>
            <numerusform>%n секунд</numerusform>
        </translation>
    </message>
    <message>
        <source>Custom seconds...</source>
        <translation>Другое число секунд…</translation>
    </message>
    <message>
        <source>Auto-return: %1</source>
        <translation>Автовозврат: %1</translation>
    </message>
</context>
<context>
    <name>UpdateCheck</name>
    <message>
        <source>Check for Updates</source>
        <translation>Проверка обновлений</translation>
    </message>
    <message>
        <source>%1 runs from the build folder %2. Update the source and build it again for a newer version.</source>
        <translation>%1 запущен из папки сборки %2. Чтобы получить более новую версию, обновите исходный код и соберите программу заново.</translation>
    </message>
    <message>
        <source>%1 is installed from the Debian package &quot;%2&quot;. Your system&apos;s package manager brings newer versions.</source>
        <translation>%1 установлен из пакета Debian «%2». Более новые версии приходят через менеджер пакетов вашей системы.</translation>
    </message>
    <message>
        <source>%1 runs from an unknown place, not from a package. Install a newer version the way this one was installed.</source>
        <translation>%1 запущен из неизвестного места, а не из пакета. Установите более новую версию тем же способом, каким была установлена эта.</translation>
    </message>
    <message>
        <source>%1 runs from %2, not from a package. Install a newer version the way this one was installed.</source>
        <translation>%1 запущен из %2, а не из пакета. Установите более новую версию тем же способом, каким была установлена эта.</translation>
    </message>
</context>
</TS>
