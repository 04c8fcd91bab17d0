<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>CommandLine</name>
    <message>
        <source>unrecognized option &apos;%1&apos;</source>
        <translation>option non reconnue «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>argument inattendu «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>Usage: %1 [--help] [--version]</source>
        <translation>Utilisation&#xa0;: %1 [--help] [--version]</translation>
    </message>
    <message>
        <source>Shows the keyboard input language on the mouse pointer: a small badge (&quot;En&quot;, &quot;Ру&quot;, &quot;DE&quot;)
beside the desktop&apos;s own arrow, I-beam and hand, in every application of the X session.
It stays in the system tray until it is quit from its menu or stopped; the desktop&apos;s own
cursors are put back when it ends.
</source>
        <translation>Affiche la langue de saisie du clavier sur le pointeur de la souris&#xa0;: un petit badge («&#xa0;En&#xa0;», «&#xa0;Ру&#xa0;», «&#xa0;DE&#xa0;»)
à côté de la flèche, du curseur de texte et de la main du bureau, dans toutes les applications de la session X.
Il reste dans la zone de notification jusqu’à ce qu’on le quitte depuis son menu ou qu’on l’arrête&#xa0;;
les curseurs du bureau sont rétablis à sa fin.
</translation>
    </message>
    <message>
        <source>show this help and exit</source>
        <translation>afficher cette aide et quitter</translation>
    </message>
    <message>
        <source>show the version and exit</source>
        <translation>afficher la version et quitter</translation>
    </message>
    <message>
        <source>It needs an X display (DISPLAY): an X11 session, or Xwayland under Wayland.
Only one copy runs per display and user; a second start names the running one and exits.
The log is written to /tmp/VavedozaveDavi.log. See VavedozaveDavi(1) for the environment
variables, files and signals.
</source>
        <translation>Il nécessite un affichage X (DISPLAY)&#xa0;: une session X11, ou Xwayland sous Wayland.
Une seule copie s’exécute par affichage et par utilisateur&#xa0;; un second lancement indique celle en cours et se termine.
Le journal est écrit dans /tmp/VavedozaveDavi.log. Voir VavedozaveDavi(1) pour les variables
d’environnement, les fichiers et les signaux.
</translation>
    </message>
    <message>
        <source>this is a Wayland session without an X display (DISPLAY is not set)</source>
        <translation>ceci est une session Wayland sans affichage X (DISPLAY n’est pas défini)</translation>
    </message>
    <message>
        <source>there is no X display (DISPLAY is not set)</source>
        <translation>aucun affichage X (DISPLAY n’est pas défini)</translation>
    </message>
    <message>
        <source>%1: cannot run: %2.
It works in an X11 session, or in a Wayland session through Xwayland with DISPLAY set (for example DISPLAY=:0);
set BADGEPOINT_PLATFORM=sim to run on the simulated platform instead.
</source>
        <translation>%1&#xa0;: impossible de démarrer&#xa0;: %2.
Il fonctionne dans une session X11, ou dans une session Wayland via Xwayland avec DISPLAY défini (par exemple DISPLAY=:0)&#xa0;;
définissez BADGEPOINT_PLATFORM=sim pour l’exécuter plutôt sur la plateforme simulée.
</translation>
    </message>
    <message>
        <source>Try &apos;%1 --help&apos; for more information.</source>
        <translation>Essayez «&#xa0;%1 --help&#xa0;» pour plus d’informations.</translation>
    </message>
    <message>
        <source>no X display: DISPLAY is not set</source>
        <translation>aucun affichage X&#xa0;: DISPLAY n’est pas défini</translation>
    </message>
    <message>
        <source>cannot open the X display %1</source>
        <translation>impossible d’ouvrir l’affichage X %1</translation>
    </message>
</context>
<context>
    <name>Console</name>
    <message>
        <source>unknown</source>
        <comment>the process of the running copy</comment>
        <translation>inconnu</translation>
    </message>
    <message>
        <source>VavedozaveDavi is already running on this display (process %1); this copy exits.</source>
        <translation>VavedozaveDavi est déjà en cours d’exécution sur cet affichage (processus %1)&#xa0;; cette copie se termine.</translation>
    </message>
    <message>
        <source>VavedozaveDavi: cannot make sure no other copy runs on this display: %1 (%2)</source>
        <translation>VavedozaveDavi&#xa0;: impossible de s’assurer qu’aucune autre copie ne s’exécute sur cet affichage&#xa0;: %1 (%2)</translation>
    </message>
    <message>
        <source>Status item: no system tray is running; the icon appears when one starts</source>
        <translation>Icône d’état&#xa0;: aucune zone de notification n’est active&#xa0;; l’icône apparaîtra dès qu’une démarrera</translation>
    </message>
    <message>
        <source>Status item: no widget support; the item has no icon or menu</source>
        <translation>Icône d’état&#xa0;: pas de prise en charge des widgets&#xa0;; l’icône n’a ni image ni menu</translation>
    </message>
</context>
<context>
    <name>CustomDelayDialog</name>
    <message>
        <source>Enter a whole number of seconds from 0 to %1 (one day); 0 turns automatic return off.</source>
        <translation>Saisissez un nombre entier de secondes entre 0 et %1 (un jour)&#xa0;; 0 désactive le retour automatique.</translation>
    </message>
    <message>
        <source>No delay was entered. %1</source>
        <translation>Aucun délai n’a été saisi. %1</translation>
    </message>
    <message>
        <source>A delay cannot be negative. %1</source>
        <translation>Un délai ne peut pas être négatif. %1</translation>
    </message>
    <message>
        <source>“%1” is too large a number. %2</source>
        <translation>«&#xa0;%1&#xa0;» est un nombre trop grand. %2</translation>
    </message>
    <message>
        <source>“%1” is not a whole number of seconds. %2</source>
        <translation>«&#xa0;%1&#xa0;» n’est pas un nombre entier de secondes. %2</translation>
    </message>
    <message numerus="yes">
        <source>The delay was capped at %n seconds (one day), the longest there is.</source>
        <translation>
            <numerusform>Le délai a été limité à %n seconde (un jour), le maximum possible.</numerusform>
            <numerusform>Le délai a été limité à %n secondes (un jour), le maximum possible.</numerusform>
        </translation>
    </message>
    <message>
        <source>Auto-return timer</source>
        <translation>Retour automatique</translation>
    </message>
    <message>
        <source>Enter delay in seconds. Use 0 to disable automatic return.</source>
        <translation>Saisissez le délai en secondes. 0 désactive le retour automatique.</translation>
    </message>
    <message>
        <source>Seconds</source>
        <translation>Secondes</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>GnomeShellCompanion</name>
    <message>
        <source>The pointer&apos;s badge needs the GNOME Shell companion</source>
        <translation>Le badge du pointeur a besoin de l’extension compagnon de GNOME Shell</translation>
    </message>
    <message>
        <source>On GNOME&apos;s Wayland session only GNOME Shell itself can draw on the pointer. Turn the companion on with:

    %1

After the first install, log out and in again before that. The badge appears as soon as the companion runs.</source>
        <translation>Dans la session Wayland de GNOME, seul GNOME Shell lui-même peut dessiner sur le pointeur. Activez l’extension compagnon avec&#xa0;:

    %1

Après la première installation, fermez la session et rouvrez-la avant cela. Le badge apparaît dès que l’extension compagnon fonctionne.</translation>
    </message>
</context>
<context>
    <name>KWinScript</name>
    <message>
        <source>The pointer&apos;s badge needs the KWin script</source>
        <translation>Le badge du pointeur a besoin du script KWin</translation>
    </message>
    <message>
        <source>On KDE Plasma&apos;s Wayland session only KWin itself can draw beside the pointer over every window. Turn on &quot;%1&quot; in System Settings &gt; Window Management &gt; KWin Scripts, or run:

    %2
    %3

The badge appears as soon as the script runs.</source>
        <translation>Dans la session Wayland de KDE Plasma, seul KWin lui-même peut dessiner à côté du pointeur au-dessus de toutes les fenêtres. Activez «&#xa0;%1&#xa0;» dans Configuration du système &gt; Gestion des fenêtres &gt; Scripts KWin, ou exécutez&#xa0;:

    %2
    %3

Le badge apparaît dès que le script fonctionne.</translation>
    </message>
    <message>
        <source>On KDE Plasma&apos;s Wayland session only KWin itself can draw beside the pointer over every window, and the program&apos;s KWin script is not installed. Install it for yourself with:

    %1

Then start %2 again. Until then only X11 windows show the badge.</source>
        <translation>Dans la session Wayland de KDE Plasma, seul KWin lui-même peut dessiner à côté du pointeur au-dessus de toutes les fenêtres, et le script KWin du programme n’est pas installé. Installez-le pour vous avec&#xa0;:

    %1

Puis relancez %2. D’ici là, seules les fenêtres X11 affichent le badge.</translation>
    </message>
</context>
<context>
    <name>Notification</name>
    <message>
        <source>It runs on this display (process %1); this copy exits.</source>
        <translation>Il fonctionne sur cet affichage (processus %1)&#xa0;; cette copie se termine.</translation>
    </message>
    <message>
        <source>It runs on this display; this copy exits.</source>
        <translation>Il fonctionne sur cet affichage&#xa0;; cette copie se termine.</translation>
    </message>
    <message>
        <source>%1 is already running</source>
        <translation>%1 est déjà en cours d’exécution</translation>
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
        <translation>Style du curseur</translation>
    </message>
    <message>
        <source>Primary layout</source>
        <translation>Disposition principale</translation>
    </message>
    <message>
        <source>Auto-return timer</source>
        <translation>Retour automatique</translation>
    </message>
    <message>
        <source>Reapply for current language</source>
        <translation>Réappliquer pour la langue actuelle</translation>
    </message>
    <message>
        <source>Restore system cursors</source>
        <translation>Rétablir les curseurs du système</translation>
    </message>
    <message>
        <source>Check for Updates...</source>
        <translation>Rechercher des mises à jour…</translation>
    </message>
    <message>
        <source>Launch at Login</source>
        <translation>Lancer à l’ouverture de session</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>System cursor</source>
        <translation>Curseur du système</translation>
    </message>
    <message>
        <source>Color dot</source>
        <translation>Point de couleur</translation>
    </message>
    <message>
        <source>High contrast</source>
        <translation>Contraste élevé</translation>
    </message>
    <message>
        <source>Letter badge</source>
        <translation>Badge lettre</translation>
    </message>
    <message>
        <source>Use current: %1</source>
        <translation>Utiliser l’actuelle&#xa0;: %1</translation>
    </message>
    <message>
        <source>Clear primary layout</source>
        <translation>Effacer la disposition principale</translation>
    </message>
    <message>
        <source>No selectable layouts found</source>
        <translation>Aucune disposition sélectionnable</translation>
    </message>
    <message>
        <source>Not set</source>
        <translation>Non définie</translation>
    </message>
    <message>
        <source>Unavailable</source>
        <translation>Indisponible</translation>
    </message>
    <message>
        <source>Primary layout: %1</source>
        <translation>Disposition principale&#xa0;: %1</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Désactivé</translation>
    </message>
    <message>
        <source>1 second</source>
        <translation>1 seconde</translation>
    </message>
    <message numerus="yes">
        <source>%n seconds</source>
        <translation>
            <numerusform>%n seconde</numerusform>
            <numerusform>%n secondes</numerusform>
        </translation>
    </message>
    <message>
        <source>Custom seconds...</source>
        <translation>Nombre de secondes personnalisé…</translation>
    </message>
    <message>
        <source>Auto-return: %1</source>
        <translation>Retour automatique&#xa0;: %1</translation>
    </message>
</context>
<context>
    <name>UpdateCheck</name>
    <message>
        <source>Check for Updates</source>
        <translation>Rechercher des mises à jour</translation>
    </message>
    <message>
        <source>%1 runs from the build folder %2. Update the source and build it again for a newer version.</source>
        <translation>%1 s’exécute depuis le dossier de compilation %2. Mettez à jour les sources et recompilez-le pour obtenir une version plus récente.</translation>
    </message>
    <message>
        <source>%1 is installed from the Debian package &quot;%2&quot;. Your system&apos;s package manager brings newer versions.</source>
        <translation>%1 est installé depuis le paquet Debian «&#xa0;%2&#xa0;». Le gestionnaire de paquets de votre système fournit les nouvelles versions.</translation>
    </message>
    <message>
        <source>%1 runs from an unknown place, not from a package. Install a newer version the way this one was installed.</source>
        <translation>%1 s’exécute depuis un emplacement inconnu, pas depuis un paquet. Installez une version plus récente de la même manière que celle-ci.</translation>
    </message>
    <message>
        <source>%1 runs from %2, not from a package. Install a newer version the way this one was installed.</source>
        <translation>%1 s’exécute depuis %2, pas depuis un paquet. Installez une version plus récente de la même manière que celle-ci.</translation>
    </message>
</context>
</TS>
