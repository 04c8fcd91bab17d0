<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>CommandLine</name>
    <message>
        <source>unrecognized option &apos;%1&apos;</source>
        <translation>opción no reconocida «%1»</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>argumento inesperado «%1»</translation>
    </message>
    <message>
        <source>Usage: %1 [--help] [--version]</source>
        <translation>Uso: %1 [--help] [--version]</translation>
    </message>
    <message>
        <source>Shows the keyboard input language on the mouse pointer: a small badge (&quot;En&quot;, &quot;Ру&quot;, &quot;DE&quot;)
beside the desktop&apos;s own arrow, I-beam and hand, in every application of the X session.
It stays in the system tray until it is quit from its menu or stopped; the desktop&apos;s own
cursors are put back when it ends.
</source>
        <translation>Muestra el idioma de entrada del teclado en el puntero del ratón: una pequeña insignia («En», «Ру», «DE»)
junto a la flecha, el cursor de texto y la mano del escritorio, en todas las aplicaciones de la sesión X.
Permanece en la bandeja del sistema hasta que se cierra desde su menú o se detiene; al terminar
se restauran los cursores propios del escritorio.
</translation>
    </message>
    <message>
        <source>show this help and exit</source>
        <translation>mostrar esta ayuda y salir</translation>
    </message>
    <message>
        <source>show the version and exit</source>
        <translation>mostrar la versión y salir</translation>
    </message>
    <message>
        <source>It needs an X display (DISPLAY): an X11 session, or Xwayland under Wayland.
Only one copy runs per display and user; a second start names the running one and exits.
The log is written to /tmp/VavedozaveDavi.log. See VavedozaveDavi(1) for the environment
variables, files and signals.
</source>
        <translation>Necesita una pantalla X (DISPLAY): una sesión X11, o Xwayland en Wayland.
Solo se ejecuta una copia por pantalla y usuario; un segundo inicio indica la que está en ejecución y sale.
El registro se escribe en /tmp/VavedozaveDavi.log. Consulte VavedozaveDavi(1) para las variables
de entorno, los archivos y las señales.
</translation>
    </message>
    <message>
        <source>this is a Wayland session without an X display (DISPLAY is not set)</source>
        <translation>esta es una sesión Wayland sin pantalla X (DISPLAY no está definida)</translation>
    </message>
    <message>
        <source>there is no X display (DISPLAY is not set)</source>
        <translation>no hay ninguna pantalla X (DISPLAY no está definida)</translation>
    </message>
    <message>
        <source>%1: cannot run: %2.
It works in an X11 session, or in a Wayland session through Xwayland with DISPLAY set (for example DISPLAY=:0);
set BADGEPOINT_PLATFORM=sim to run on the simulated platform instead.
</source>
        <translation>%1: no se puede ejecutar: %2.
Funciona en una sesión X11, o en una sesión Wayland mediante Xwayland con DISPLAY definida (por ejemplo, DISPLAY=:0);
defina BADGEPOINT_PLATFORM=sim para ejecutarlo en la plataforma simulada.
</translation>
    </message>
    <message>
        <source>Try &apos;%1 --help&apos; for more information.</source>
        <translation>Pruebe «%1 --help» para más información.</translation>
    </message>
    <message>
        <source>no X display: DISPLAY is not set</source>
        <translation>no hay pantalla X: DISPLAY no está definida</translation>
    </message>
    <message>
        <source>cannot open the X display %1</source>
        <translation>no se puede abrir la pantalla X %1</translation>
    </message>
</context>
<context>
    <name>Console</name>
    <message>
        <source>unknown</source>
        <comment>the process of the running copy</comment>
        <translation>desconocido</translation>
    </message>
    <message>
        <source>VavedozaveDavi is already running on this display (process %1); this copy exits.</source>
        <translation>VavedozaveDavi ya se está ejecutando en esta pantalla (proceso %1); esta copia se cierra.</translation>
    </message>
    <message>
        <source>VavedozaveDavi: cannot make sure no other copy runs on this display: %1 (%2)</source>
        <translation>VavedozaveDavi: no se puede garantizar que no haya otra copia en ejecución en esta pantalla: %1 (%2)</translation>
    </message>
    <message>
        <source>Status item: no system tray is running; the icon appears when one starts</source>
        <translation>Icono de estado: no hay ninguna bandeja del sistema en ejecución; el icono aparecerá cuando se inicie una</translation>
    </message>
    <message>
        <source>Status item: no widget support; the item has no icon or menu</source>
        <translation>Icono de estado: sin compatibilidad con widgets; el icono no tiene imagen ni menú</translation>
    </message>
</context>
<context>
    <name>CustomDelayDialog</name>
    <message>
        <source>Enter a whole number of seconds from 0 to %1 (one day); 0 turns automatic return off.</source>
        <translation>Introduzca un número entero de segundos entre 0 y %1 (un día); 0 desactiva el retorno automático.</translation>
    </message>
    <message>
        <source>No delay was entered. %1</source>
        <translation>No se introdujo ningún retardo. %1</translation>
    </message>
    <message>
        <source>A delay cannot be negative. %1</source>
        <translation>El retardo no puede ser negativo. %1</translation>
    </message>
    <message>
        <source>“%1” is too large a number. %2</source>
        <translation>«%1» es un número demasiado grande. %2</translation>
    </message>
    <message>
        <source>“%1” is not a whole number of seconds. %2</source>
        <translation>«%1» no es un número entero de segundos. %2</translation>
    </message>
    <message numerus="yes">
        <source>The delay was capped at %n seconds (one day), the longest there is.</source>
        <translation>
            <numerusform>El retardo se limitó a %n segundo (un día), el máximo posible.</numerusform>
            <numerusform>El retardo se limitó a %n segundos (un día), el máximo posible.</numerusform>
        </translation>
    </message>
    <message>
        <source>Auto-return timer</source>
        <translation>Retorno automático</translation>
    </message>
    <message>
        <source>Enter delay in seconds. Use 0 to disable automatic return.</source>
        <translation>Introduzca el retardo en segundos. Use 0 para desactivar el retorno automático.</translation>
    </message>
    <message>
        <source>Seconds</source>
        <translation>Segundos</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>GnomeShellCompanion</name>
    <message>
        <source>The pointer&apos;s badge needs the GNOME Shell companion</source>
        <translation>La insignia del puntero necesita la extensión complementaria de GNOME Shell</translation>
    </message>
    <message>
        <source>On GNOME&apos;s Wayland session only GNOME Shell itself can draw on the pointer. Turn the companion on with:

    %1

After the first install, log out and in again before that. The badge appears as soon as the companion runs.</source>
        <translation>En la sesión Wayland de GNOME solo el propio GNOME Shell puede dibujar sobre el puntero. Active la extensión complementaria con:

    %1

Tras la primera instalación, cierre la sesión y vuelva a iniciarla antes. La insignia aparecerá en cuanto la extensión complementaria se ejecute.</translation>
    </message>
</context>
<context>
    <name>KWinScript</name>
    <message>
        <source>The pointer&apos;s badge needs the KWin script</source>
        <translation>La insignia del puntero necesita el guion de KWin</translation>
    </message>
    <message>
        <source>On KDE Plasma&apos;s Wayland session only KWin itself can draw beside the pointer over every window. Turn on &quot;%1&quot; in System Settings &gt; Window Management &gt; KWin Scripts, or run:

    %2
    %3

The badge appears as soon as the script runs.</source>
        <translation>En la sesión Wayland de KDE Plasma solo el propio KWin puede dibujar junto al puntero sobre todas las ventanas. Active «%1» en Preferencias del sistema &gt; Gestión de ventanas &gt; Guiones de KWin, o ejecute:

    %2
    %3

La insignia aparecerá en cuanto el guion se ejecute.</translation>
    </message>
    <message>
        <source>On KDE Plasma&apos;s Wayland session only KWin itself can draw beside the pointer over every window, and the program&apos;s KWin script is not installed. Install it for yourself with:

    %1

Then start %2 again. Until then only X11 windows show the badge.</source>
        <translation>En la sesión Wayland de KDE Plasma solo el propio KWin puede dibujar junto al puntero sobre todas las ventanas, y el guion de KWin del programa no está instalado. Instálelo para su usuario con:

    %1

Después, vuelva a iniciar %2. Hasta entonces, solo las ventanas X11 muestran la insignia.</translation>
    </message>
</context>
<context>
    <name>Notification</name>
    <message>
        <source>It runs on this display (process %1); this copy exits.</source>
        <translation>Se ejecuta en esta pantalla (proceso %1); esta copia se cierra.</translation>
    </message>
    <message>
        <source>It runs on this display; this copy exits.</source>
        <translation>Se ejecuta en esta pantalla; esta copia se cierra.</translation>
    </message>
    <message>
        <source>%1 is already running</source>
        <translation>%1 ya se está ejecutando</translation>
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
        <translation>Estilo del cursor</translation>
    </message>
    <message>
        <source>Primary layout</source>
        <translation>Distribución principal</translation>
    </message>
    <message>
        <source>Auto-return timer</source>
        <translation>Retorno automático</translation>
    </message>
    <message>
        <source>Reapply for current language</source>
        <translation>Volver a aplicar para el idioma actual</translation>
    </message>
    <message>
        <source>Restore system cursors</source>
        <translation>Restaurar los cursores del sistema</translation>
    </message>
    <message>
        <source>Check for Updates...</source>
        <translation>Buscar actualizaciones…</translation>
    </message>
    <message>
        <source>Launch at Login</source>
        <translation>Iniciar al iniciar sesión</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>System cursor</source>
        <translation>Cursor del sistema</translation>
    </message>
    <message>
        <source>Color dot</source>
        <translation>Punto de color</translation>
    </message>
    <message>
        <source>High contrast</source>
        <translation>Alto contraste</translation>
    </message>
    <message>
        <source>Letter badge</source>
        <translation>Insignia con letras</translation>
    </message>
    <message>
        <source>Use current: %1</source>
        <translation>Usar la actual: %1</translation>
    </message>
    <message>
        <source>Clear primary layout</source>
        <translation>Quitar la distribución principal</translation>
    </message>
    <message>
        <source>No selectable layouts found</source>
        <translation>No se encontraron distribuciones seleccionables</translation>
    </message>
    <message>
        <source>Not set</source>
        <translation>Sin definir</translation>
    </message>
    <message>
        <source>Unavailable</source>
        <translation>No disponible</translation>
    </message>
    <message>
        <source>Primary layout: %1</source>
        <translation>Distribución principal: %1</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Desactivado</translation>
    </message>
    <message>
        <source>1 second</source>
        <translation>1 segundo</translation>
    </message>
    <message numerus="yes">
        <source>%n seconds</source>
        <translation>
            <numerusform>%n segundo</numerusform>
            <numerusform>%n segundos</numerusform>
        </translation>
    </message>
    <message>
        <source>Custom seconds...</source>
        <translation>Segundos personalizados…</translation>
    </message>
    <message>
        <source>Auto-return: %1</source>
        <translation>Retorno automático: %1</translation>
    </message>
</context>
<context>
    <name>UpdateCheck</name>
    <message>
        <source>Check for Updates</source>
        <translation>Buscar actualizaciones</translation>
    </message>
    <message>
        <source>%1 runs from the build folder %2. Update the source and build it again for a newer version.</source>
        <translation>%1 se ejecuta desde la carpeta de compilación %2. Actualice el código fuente y vuelva a compilarlo para obtener una versión más reciente.</translation>
    </message>
    <message>
        <source>%1 is installed from the Debian package &quot;%2&quot;. Your system&apos;s package manager brings newer versions.</source>
        <translation>%1 está instalado desde el paquete de Debian «%2». El gestor de paquetes de su sistema proporciona las versiones nuevas.</translation>
    </message>
    <message>
        <source>%1 runs from an unknown place, not from a package. Install a newer version the way this one was installed.</source>
        <translation>%1 se ejecuta desde un lugar desconocido, no desde un paquete. Instale una versión más reciente de la misma forma en que instaló esta.</translation>
    </message>
    <message>
        <source>%1 runs from %2, not from a package. Install a newer version the way this one was installed.</source>
        <translation>%1 se ejecuta desde %2, no desde un paquete. Instale una versión más reciente de la misma forma en que instaló esta.</translation>
    </message>
</context>
</TS>
