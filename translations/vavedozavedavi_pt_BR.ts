<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>CommandLine</name>
    <message>
        <source>unrecognized option &apos;%1&apos;</source>
        <translation>opção não reconhecida “%1”</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>argumento inesperado “%1”</translation>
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
        <translation>Mostra o idioma de entrada do teclado no ponteiro do mouse: um pequeno emblema (“En”, “Ру”, “DE”)
ao lado da seta, do cursor de texto e da mão da área de trabalho, em todos os aplicativos da sessão X.
Ele fica na bandeja do sistema até ser encerrado pelo seu menu ou interrompido; os cursores
da área de trabalho são restaurados quando ele termina.
</translation>
    </message>
    <message>
        <source>show this help and exit</source>
        <translation>mostra esta ajuda e sai</translation>
    </message>
    <message>
        <source>show the version and exit</source>
        <translation>mostra a versão e sai</translation>
    </message>
    <message>
        <source>It needs an X display (DISPLAY): an X11 session, or Xwayland under Wayland.
Only one copy runs per display and user; a second start names the running one and exits.
The log is written to /tmp/VavedozaveDavi.log. See VavedozaveDavi(1) for the environment
variables, files and signals.
</source>
        <translation>Precisa de uma tela X (DISPLAY): uma sessão X11, ou Xwayland no Wayland.
Apenas uma cópia é executada por tela e usuário; uma segunda inicialização informa a que está em execução e sai.
O registro é gravado em /tmp/VavedozaveDavi.log. Veja VavedozaveDavi(1) para as variáveis
de ambiente, os arquivos e os sinais.
</translation>
    </message>
    <message>
        <source>this is a Wayland session without an X display (DISPLAY is not set)</source>
        <translation>esta é uma sessão Wayland sem tela X (DISPLAY não está definida)</translation>
    </message>
    <message>
        <source>there is no X display (DISPLAY is not set)</source>
        <translation>não há nenhuma tela X (DISPLAY não está definida)</translation>
    </message>
    <message>
        <source>%1: cannot run: %2.
It works in an X11 session, or in a Wayland session through Xwayland with DISPLAY set (for example DISPLAY=:0);
set BADGEPOINT_PLATFORM=sim to run on the simulated platform instead.
</source>
        <translation>%1: não é possível executar: %2.
Ele funciona em uma sessão X11, ou em uma sessão Wayland pelo Xwayland com DISPLAY definida (por exemplo, DISPLAY=:0);
defina BADGEPOINT_PLATFORM=sim para executá-lo na plataforma simulada.
</translation>
    </message>
    <message>
        <source>Try &apos;%1 --help&apos; for more information.</source>
        <translation>Tente “%1 --help” para mais informações.</translation>
    </message>
    <message>
        <source>no X display: DISPLAY is not set</source>
        <translation>nenhuma tela X: DISPLAY não está definida</translation>
    </message>
    <message>
        <source>cannot open the X display %1</source>
        <translation>não é possível abrir a tela X %1</translation>
    </message>
</context>
<context>
    <name>Console</name>
    <message>
        <source>unknown</source>
        <comment>the process of the running copy</comment>
        <translation>desconhecido</translation>
    </message>
    <message>
        <source>VavedozaveDavi is already running on this display (process %1); this copy exits.</source>
        <translation>O VavedozaveDavi já está em execução nesta tela (processo %1); esta cópia será encerrada.</translation>
    </message>
    <message>
        <source>VavedozaveDavi: cannot make sure no other copy runs on this display: %1 (%2)</source>
        <translation>VavedozaveDavi: não é possível garantir que nenhuma outra cópia esteja em execução nesta tela: %1 (%2)</translation>
    </message>
    <message>
        <source>Status item: no system tray is running; the icon appears when one starts</source>
        <translation>Ícone de status: nenhuma bandeja do sistema em execução; o ícone aparecerá quando uma for iniciada</translation>
    </message>
    <message>
        <source>Status item: no widget support; the item has no icon or menu</source>
        <translation>Ícone de status: sem suporte a widgets; o ícone não tem imagem nem menu</translation>
    </message>
</context>
<context>
    <name>CustomDelayDialog</name>
    <message>
        <source>Enter a whole number of seconds from 0 to %1 (one day); 0 turns automatic return off.</source>
        <translation>Digite um número inteiro de segundos entre 0 e %1 (um dia); 0 desativa o retorno automático.</translation>
    </message>
    <message>
        <source>No delay was entered. %1</source>
        <translation>Nenhum atraso foi digitado. %1</translation>
    </message>
    <message>
        <source>A delay cannot be negative. %1</source>
        <translation>O atraso não pode ser negativo. %1</translation>
    </message>
    <message>
        <source>“%1” is too large a number. %2</source>
        <translation>“%1” é um número grande demais. %2</translation>
    </message>
    <message>
        <source>“%1” is not a whole number of seconds. %2</source>
        <translation>“%1” não é um número inteiro de segundos. %2</translation>
    </message>
    <message numerus="yes">
        <source>The delay was capped at %n seconds (one day), the longest there is.</source>
        <translation>
            <numerusform>O atraso foi limitado a %n segundo (um dia), o máximo possível.</numerusform>
            <numerusform>O atraso foi limitado a %n segundos (um dia), o máximo possível.</numerusform>
        </translation>
    </message>
    <message>
        <source>Auto-return timer</source>
        <translation>Retorno automático</translation>
    </message>
    <message>
        <source>Enter delay in seconds. Use 0 to disable automatic return.</source>
        <translation>Digite o atraso em segundos. Use 0 para desativar o retorno automático.</translation>
    </message>
    <message>
        <source>Seconds</source>
        <translation>Segundos</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salvar</translation>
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
        <translation>O emblema do ponteiro precisa da extensão complementar do GNOME Shell</translation>
    </message>
    <message>
        <source>On GNOME&apos;s Wayland session only GNOME Shell itself can draw on the pointer. Turn the companion on with:

    %1

After the first install, log out and in again before that. The badge appears as soon as the companion runs.</source>
        <translation>Na sessão Wayland do GNOME, somente o próprio GNOME Shell pode desenhar no ponteiro. Ative a extensão complementar com:

    %1

Após a primeira instalação, encerre a sessão e entre novamente antes disso. O emblema aparece assim que a extensão complementar estiver em execução.</translation>
    </message>
</context>
<context>
    <name>KWinScript</name>
    <message>
        <source>The pointer&apos;s badge needs the KWin script</source>
        <translation>O emblema do ponteiro precisa do script do KWin</translation>
    </message>
    <message>
        <source>On KDE Plasma&apos;s Wayland session only KWin itself can draw beside the pointer over every window. Turn on &quot;%1&quot; in System Settings &gt; Window Management &gt; KWin Scripts, or run:

    %2
    %3

The badge appears as soon as the script runs.</source>
        <translation>Na sessão Wayland do KDE Plasma, somente o próprio KWin pode desenhar ao lado do ponteiro sobre todas as janelas. Ative “%1” em Configurações do sistema &gt; Gerenciamento de janelas &gt; Scripts do KWin, ou execute:

    %2
    %3

O emblema aparece assim que o script estiver em execução.</translation>
    </message>
    <message>
        <source>On KDE Plasma&apos;s Wayland session only KWin itself can draw beside the pointer over every window, and the program&apos;s KWin script is not installed. Install it for yourself with:

    %1

Then start %2 again. Until then only X11 windows show the badge.</source>
        <translation>Na sessão Wayland do KDE Plasma, somente o próprio KWin pode desenhar ao lado do ponteiro sobre todas as janelas, e o script do KWin do programa não está instalado. Instale-o para o seu usuário com:

    %1

Depois, inicie o %2 novamente. Até lá, somente as janelas X11 mostram o emblema.</translation>
    </message>
</context>
<context>
    <name>Notification</name>
    <message>
        <source>It runs on this display (process %1); this copy exits.</source>
        <translation>Ele está em execução nesta tela (processo %1); esta cópia será encerrada.</translation>
    </message>
    <message>
        <source>It runs on this display; this copy exits.</source>
        <translation>Ele está em execução nesta tela; esta cópia será encerrada.</translation>
    </message>
    <message>
        <source>%1 is already running</source>
        <translation>O %1 já está em execução</translation>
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
        <translation>Estilo do cursor</translation>
    </message>
    <message>
        <source>Primary layout</source>
        <translation>Layout principal</translation>
    </message>
    <message>
        <source>Auto-return timer</source>
        <translation>Retorno automático</translation>
    </message>
    <message>
        <source>Reapply for current language</source>
        <translation>Reaplicar para o idioma atual</translation>
    </message>
    <message>
        <source>Restore system cursors</source>
        <translation>Restaurar cursores do sistema</translation>
    </message>
    <message>
        <source>Check for Updates...</source>
        <translation>Verificar atualizações…</translation>
    </message>
    <message>
        <source>Launch at Login</source>
        <translation>Iniciar com a sessão</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Sair</translation>
    </message>
    <message>
        <source>System cursor</source>
        <translation>Cursor do sistema</translation>
    </message>
    <message>
        <source>Color dot</source>
        <translation>Ponto colorido</translation>
    </message>
    <message>
        <source>High contrast</source>
        <translation>Alto contraste</translation>
    </message>
    <message>
        <source>Letter badge</source>
        <translation>Emblema com letras</translation>
    </message>
    <message>
        <source>Use current: %1</source>
        <translation>Usar o atual: %1</translation>
    </message>
    <message>
        <source>Clear primary layout</source>
        <translation>Limpar layout principal</translation>
    </message>
    <message>
        <source>No selectable layouts found</source>
        <translation>Nenhum layout selecionável encontrado</translation>
    </message>
    <message>
        <source>Not set</source>
        <translation>Não definido</translation>
    </message>
    <message>
        <source>Unavailable</source>
        <translation>Indisponível</translation>
    </message>
    <message>
        <source>Primary layout: %1</source>
        <translation>Layout principal: %1</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Desligado</translation>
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
        <translation>Verificar atualizações</translation>
    </message>
    <message>
        <source>%1 runs from the build folder %2. Update the source and build it again for a newer version.</source>
        <translation>%1 é executado a partir da pasta de compilação %2. Atualize o código-fonte e compile-o novamente para obter uma versão mais recente.</translation>
    </message>
    <message>
        <source>%1 is installed from the Debian package &quot;%2&quot;. Your system&apos;s package manager brings newer versions.</source>
        <translation>%1 está instalado pelo pacote Debian “%2”. O gerenciador de pacotes do seu sistema traz as versões mais recentes.</translation>
    </message>
    <message>
        <source>%1 runs from an unknown place, not from a package. Install a newer version the way this one was installed.</source>
        <translation>%1 é executado a partir de um local desconhecido, não de um pacote. Instale uma versão mais recente da mesma forma que esta foi instalada.</translation>
    </message>
    <message>
        <source>%1 runs from %2, not from a package. Install a newer version the way this one was installed.</source>
        <translation>%1 é executado a partir de %2, não de um pacote. Instale uma versão mais recente da mesma forma que esta foi instalada.</translation>
    </message>
</context>
</TS>
