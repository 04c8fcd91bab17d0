<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="tr">
<context>
    <name>CommandLine</name>
    <message>
        <source>unrecognized option &apos;%1&apos;</source>
        <translation>tanınmayan seçenek &apos;%1&apos;</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>beklenmeyen argüman &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Usage: %1 [--help] [--version]</source>
        <translation>Kullanım: %1 [--help] [--version]</translation>
    </message>
    <message>
        <source>Shows the keyboard input language on the mouse pointer: a small badge (&quot;En&quot;, &quot;Ру&quot;, &quot;DE&quot;)
beside the desktop&apos;s own arrow, I-beam and hand, in every application of the X session.
It stays in the system tray until it is quit from its menu or stopped; the desktop&apos;s own
cursors are put back when it ends.
</source>
        <translation>Klavye giriş dilini fare işaretçisinin üzerinde gösterir: X oturumunun her uygulamasında, masaüstünün
kendi ok, metin ve el imleçlerinin yanında küçük bir rozet (&quot;En&quot;, &quot;Ру&quot;, &quot;DE&quot;).
Menüsünden çıkılana ya da durdurulana kadar sistem tepsisinde kalır; sona erdiğinde
masaüstünün kendi imleçleri geri gelir.
</translation>
    </message>
    <message>
        <source>show this help and exit</source>
        <translation>bu yardımı göster ve çık</translation>
    </message>
    <message>
        <source>show the version and exit</source>
        <translation>sürümü göster ve çık</translation>
    </message>
    <message>
        <source>It needs an X display (DISPLAY): an X11 session, or Xwayland under Wayland.
Only one copy runs per display and user; a second start names the running one and exits.
The log is written to /tmp/VavedozaveDavi.log. See VavedozaveDavi(1) for the environment
variables, files and signals.
</source>
        <translation>Bir X ekranı (DISPLAY) gerekir: bir X11 oturumu ya da Wayland altında Xwayland.
Her ekran ve kullanıcı için yalnızca bir kopya çalışır; ikinci başlatma çalışanı bildirir ve çıkar.
Günlük /tmp/VavedozaveDavi.log dosyasına yazılır. Ortam değişkenleri, dosyalar ve sinyaller için
VavedozaveDavi(1) sayfasına bakın.
</translation>
    </message>
    <message>
        <source>this is a Wayland session without an X display (DISPLAY is not set)</source>
        <translation>bu, X ekranı olmayan bir Wayland oturumu (DISPLAY ayarlanmamış)</translation>
    </message>
    <message>
        <source>there is no X display (DISPLAY is not set)</source>
        <translation>X ekranı yok (DISPLAY ayarlanmamış)</translation>
    </message>
    <message>
        <source>%1: cannot run: %2.
It works in an X11 session, or in a Wayland session through Xwayland with DISPLAY set (for example DISPLAY=:0);
set BADGEPOINT_PLATFORM=sim to run on the simulated platform instead.
</source>
        <translation>%1: çalıştırılamıyor: %2.
X11 oturumunda ya da DISPLAY ayarlıyken Xwayland üzerinden bir Wayland oturumunda çalışır (örneğin DISPLAY=:0);
bunun yerine benzetilmiş platformda çalıştırmak için BADGEPOINT_PLATFORM=sim ayarlayın.
</translation>
    </message>
    <message>
        <source>Try &apos;%1 --help&apos; for more information.</source>
        <translation>Daha fazla bilgi için &apos;%1 --help&apos; komutunu deneyin.</translation>
    </message>
    <message>
        <source>no X display: DISPLAY is not set</source>
        <translation>X ekranı yok: DISPLAY ayarlanmamış</translation>
    </message>
    <message>
        <source>cannot open the X display %1</source>
        <translation>%1 X ekranı açılamıyor</translation>
    </message>
</context>
<context>
    <name>Console</name>
    <message>
        <source>unknown</source>
        <comment>the process of the running copy</comment>
        <translation>bilinmiyor</translation>
    </message>
    <message>
        <source>VavedozaveDavi is already running on this display (process %1); this copy exits.</source>
        <translation>VavedozaveDavi bu ekranda zaten çalışıyor (süreç %1); bu kopya kapanıyor.</translation>
    </message>
    <message>
        <source>VavedozaveDavi: cannot make sure no other copy runs on this display: %1 (%2)</source>
        <translation>VavedozaveDavi: bu ekranda başka bir kopyanın çalışmadığından emin olunamıyor: %1 (%2)</translation>
    </message>
    <message>
        <source>Status item: no system tray is running; the icon appears when one starts</source>
        <translation>Durum simgesi: çalışan bir sistem tepsisi yok; simge, bir tepsi başladığında görünecek</translation>
    </message>
    <message>
        <source>Status item: no widget support; the item has no icon or menu</source>
        <translation>Durum simgesi: arayüz öğesi desteği yok; simgenin resmi ve menüsü olmayacak</translation>
    </message>
</context>
<context>
    <name>CustomDelayDialog</name>
    <message>
        <source>Enter a whole number of seconds from 0 to %1 (one day); 0 turns automatic return off.</source>
        <translation>0 ile %1 (bir gün) arasında tam sayı olarak saniye girin; 0 otomatik dönüşü kapatır.</translation>
    </message>
    <message>
        <source>No delay was entered. %1</source>
        <translation>Gecikme girilmedi. %1</translation>
    </message>
    <message>
        <source>A delay cannot be negative. %1</source>
        <translation>Gecikme negatif olamaz. %1</translation>
    </message>
    <message>
        <source>“%1” is too large a number. %2</source>
        <translation>&quot;%1&quot; çok büyük bir sayı. %2</translation>
    </message>
    <message>
        <source>“%1” is not a whole number of seconds. %2</source>
        <translation>&quot;%1&quot; tam sayı olarak bir saniye değeri değil. %2</translation>
    </message>
    <message numerus="yes">
        <source>The delay was capped at %n seconds (one day), the longest there is.</source>
        <translation>
            <numerusform>Gecikme, olabilecek en uzun süre olan %n saniye (bir gün) ile sınırlandı.</numerusform>
        </translation>
    </message>
    <message>
        <source>Auto-return timer</source>
        <translation>Otomatik dönüş zamanlayıcısı</translation>
    </message>
    <message>
        <source>Enter delay in seconds. Use 0 to disable automatic return.</source>
        <translation>Gecikmeyi saniye olarak girin. Otomatik dönüşü kapatmak için 0 kullanın.</translation>
    </message>
    <message>
        <source>Seconds</source>
        <translation>Saniye</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Kaydet</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
</context>
<context>
    <name>GnomeShellCompanion</name>
    <message>
        <source>The pointer&apos;s badge needs the GNOME Shell companion</source>
        <translation>İşaretçideki rozet için GNOME Shell eşlikçi uzantısı gerekir</translation>
    </message>
    <message>
        <source>On GNOME&apos;s Wayland session only GNOME Shell itself can draw on the pointer. Turn the companion on with:

    %1

After the first install, log out and in again before that. The badge appears as soon as the companion runs.</source>
        <translation>GNOME&apos;un Wayland oturumunda işaretçinin üzerine yalnızca GNOME Shell&apos;in kendisi çizebilir. Eşlikçi uzantıyı şu komutla açın:

    %1

İlk kurulumdan sonra, bundan önce oturumu kapatıp yeniden açın. Eşlikçi uzantı çalışır çalışmaz rozet görünür.</translation>
    </message>
</context>
<context>
    <name>KWinScript</name>
    <message>
        <source>The pointer&apos;s badge needs the KWin script</source>
        <translation>İşaretçideki rozet için KWin betiği gerekir</translation>
    </message>
    <message>
        <source>On KDE Plasma&apos;s Wayland session only KWin itself can draw beside the pointer over every window. Turn on &quot;%1&quot; in System Settings &gt; Window Management &gt; KWin Scripts, or run:

    %2
    %3

The badge appears as soon as the script runs.</source>
        <translation>KDE Plasma&apos;nın Wayland oturumunda tüm pencerelerin üzerinde işaretçinin yanına yalnızca KWin&apos;in kendisi çizebilir. Sistem Ayarları &gt; Pencere Yönetimi &gt; KWin Betikleri bölümünde &quot;%1&quot; betiğini açın ya da şunu çalıştırın:

    %2
    %3

Betik çalışır çalışmaz rozet görünür.</translation>
    </message>
    <message>
        <source>On KDE Plasma&apos;s Wayland session only KWin itself can draw beside the pointer over every window, and the program&apos;s KWin script is not installed. Install it for yourself with:

    %1

Then start %2 again. Until then only X11 windows show the badge.</source>
        <translation>KDE Plasma&apos;nın Wayland oturumunda tüm pencerelerin üzerinde işaretçinin yanına yalnızca KWin&apos;in kendisi çizebilir ve programın KWin betiği kurulu değil. Betiği kendiniz için şu komutla kurun:

    %1

Ardından %2 uygulamasını yeniden başlatın. O zamana kadar rozeti yalnızca X11 pencereleri gösterir.</translation>
    </message>
</context>
<context>
    <name>Notification</name>
    <message>
        <source>It runs on this display (process %1); this copy exits.</source>
        <translation>Bu ekranda çalışıyor (süreç %1); bu kopya kapanıyor.</translation>
    </message>
    <message>
        <source>It runs on this display; this copy exits.</source>
        <translation>Bu ekranda çalışıyor; bu kopya kapanıyor.</translation>
    </message>
    <message>
        <source>%1 is already running</source>
        <translation>%1 zaten çalışıyor</translation>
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
        <translation>İmleç biçemi</translation>
    </message>
    <message>
        <source>Primary layout</source>
        <translation>Birincil düzen</translation>
    </message>
    <message>
        <source>Auto-return timer</source>
        <translation>Otomatik dönüş zamanlayıcısı</translation>
    </message>
    <message>
        <source>Reapply for current language</source>
        <translation>Geçerli dil için yeniden uygula</translation>
    </message>
    <message>
        <source>Restore system cursors</source>
        <translation>Sistem imleçlerini geri yükle</translation>
    </message>
    <message>
        <source>Check for Updates...</source>
        <translation>Güncellemeleri denetle…</translation>
    </message>
    <message>
        <source>Launch at Login</source>
        <translation>Oturum açılışında başlat</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Çık</translation>
    </message>
    <message>
        <source>System cursor</source>
        <translation>Sistem imleci</translation>
    </message>
    <message>
        <source>Color dot</source>
        <translation>Renkli nokta</translation>
    </message>
    <message>
        <source>High contrast</source>
        <translation>Yüksek karşıtlık</translation>
    </message>
    <message>
        <source>Letter badge</source>
        <translation>Harf rozeti</translation>
    </message>
    <message>
        <source>Use current: %1</source>
        <translation>Geçerli olanı kullan: %1</translation>
    </message>
    <message>
        <source>Clear primary layout</source>
        <translation>Birincil düzeni temizle</translation>
    </message>
    <message>
        <source>No selectable layouts found</source>
        <translation>Seçilebilir düzen bulunamadı</translation>
    </message>
    <message>
        <source>Not set</source>
        <translation>Ayarlanmadı</translation>
    </message>
    <message>
        <source>Unavailable</source>
        <translation>Kullanılamıyor</translation>
    </message>
    <message>
        <source>Primary layout: %1</source>
        <translation>Birincil düzen: %1</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Kapalı</translation>
    </message>
    <message>
        <source>1 second</source>
        <translation>1 saniye</translation>
    </message>
    <message numerus="yes">
        <source>%n seconds</source>
        <translation>
            <numerusform>%n saniye</numerusform>
        </translation>
    </message>
    <message>
        <source>Custom seconds...</source>
        <translation>Özel saniye…</translation>
    </message>
    <message>
        <source>Auto-return: %1</source>
        <translation>Otomatik dönüş: %1</translation>
    </message>
</context>
<context>
    <name>UpdateCheck</name>
    <message>
        <source>Check for Updates</source>
        <translation>Güncellemeleri denetle</translation>
    </message>
    <message>
        <source>%1 runs from the build folder %2. Update the source and build it again for a newer version.</source>
        <translation>%1, %2 derleme klasöründen çalışıyor. Daha yeni bir sürüm için kaynağı güncelleyip yeniden derleyin.</translation>
    </message>
    <message>
        <source>%1 is installed from the Debian package &quot;%2&quot;. Your system&apos;s package manager brings newer versions.</source>
        <translation>%1, &quot;%2&quot; Debian paketinden kurulu. Daha yeni sürümleri sisteminizin paket yöneticisi getirir.</translation>
    </message>
    <message>
        <source>%1 runs from an unknown place, not from a package. Install a newer version the way this one was installed.</source>
        <translation>%1 bir paketten değil, bilinmeyen bir yerden çalışıyor. Daha yeni bir sürümü bu sürümü kurduğunuz yolla kurun.</translation>
    </message>
    <message>
        <source>%1 runs from %2, not from a package. Install a newer version the way this one was installed.</source>
        <translation>%1 bir paketten değil, %2 konumundan çalışıyor. Daha yeni bir sürümü bu sürümü kurduğunuz yolla kurun.</translation>
    </message>
</context>
</TS>
