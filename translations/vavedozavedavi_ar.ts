<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>CommandLine</name>
    <message>
        <source>unrecognized option &apos;%1&apos;</source>
        <translation>خيار غير معروف &apos;%1&apos;</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>وسيط غير متوقع &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Usage: %1 [--help] [--version]</source>
        <translation>الاستخدام: %1 [--help] [--version]</translation>
    </message>
    <message>
        <source>Shows the keyboard input language on the mouse pointer: a small badge (&quot;En&quot;, &quot;Ру&quot;, &quot;DE&quot;)
beside the desktop&apos;s own arrow, I-beam and hand, in every application of the X session.
It stays in the system tray until it is quit from its menu or stopped; the desktop&apos;s own
cursors are put back when it ends.
</source>
        <translation>يعرض لغة إدخال لوحة المفاتيح على مؤشر الفأرة: شارة صغيرة (&quot;En&quot; و&quot;Ру&quot; و&quot;DE&quot;)
بجانب السهم ومؤشر النص واليد الخاصة بسطح المكتب، في كل تطبيقات جلسة X.
يبقى في صينية النظام حتى يُنهى من قائمته أو يُوقف؛ وعند انتهائه تعود مؤشرات سطح المكتب الأصلية.
</translation>
    </message>
    <message>
        <source>show this help and exit</source>
        <translation>اعرض هذه المساعدة واخرج</translation>
    </message>
    <message>
        <source>show the version and exit</source>
        <translation>اعرض الإصدارة واخرج</translation>
    </message>
    <message>
        <source>It needs an X display (DISPLAY): an X11 session, or Xwayland under Wayland.
Only one copy runs per display and user; a second start names the running one and exits.
The log is written to /tmp/VavedozaveDavi.log. See VavedozaveDavi(1) for the environment
variables, files and signals.
</source>
        <translation>يحتاج إلى شاشة X (DISPLAY): جلسة X11، أو Xwayland تحت Wayland.
تعمل نسخة واحدة فقط لكل شاشة ومستخدم؛ والتشغيل الثاني يذكر النسخة العاملة ثم يخرج.
يُكتب السجل في /tmp/VavedozaveDavi.log. راجع VavedozaveDavi(1) لمتغيرات البيئة والملفات والإشارات.
</translation>
    </message>
    <message>
        <source>this is a Wayland session without an X display (DISPLAY is not set)</source>
        <translation>هذه جلسة Wayland بلا شاشة X (المتغير DISPLAY غير مضبوط)</translation>
    </message>
    <message>
        <source>there is no X display (DISPLAY is not set)</source>
        <translation>لا توجد شاشة X (المتغير DISPLAY غير مضبوط)</translation>
    </message>
    <message>
        <source>%1: cannot run: %2.
It works in an X11 session, or in a Wayland session through Xwayland with DISPLAY set (for example DISPLAY=:0);
set BADGEPOINT_PLATFORM=sim to run on the simulated platform instead.
</source>
        <translation>%1: تعذّر التشغيل: %2.
يعمل في جلسة X11، أو في جلسة Wayland عبر Xwayland مع ضبط DISPLAY (مثلًا DISPLAY=:0)؛
اضبط BADGEPOINT_PLATFORM=sim لتشغيله على المنصة المحاكاة بدلًا من ذلك.
</translation>
    </message>
    <message>
        <source>Try &apos;%1 --help&apos; for more information.</source>
        <translation>جرّب &apos;%1 --help&apos; لمزيد من المعلومات.</translation>
    </message>
    <message>
        <source>no X display: DISPLAY is not set</source>
        <translation>لا توجد شاشة X: المتغير DISPLAY غير مضبوط</translation>
    </message>
    <message>
        <source>cannot open the X display %1</source>
        <translation>تعذّر فتح شاشة X %1</translation>
    </message>
</context>
<context>
    <name>Console</name>
    <message>
        <source>unknown</source>
        <comment>the process of the running copy</comment>
        <translation>غير معروفة</translation>
    </message>
    <message>
        <source>VavedozaveDavi is already running on this display (process %1); this copy exits.</source>
        <translation>VavedozaveDavi يعمل بالفعل على هذه الشاشة (العملية %1)؛ ستخرج هذه النسخة.</translation>
    </message>
    <message>
        <source>VavedozaveDavi: cannot make sure no other copy runs on this display: %1 (%2)</source>
        <translation>VavedozaveDavi: تعذّر التأكد من عدم عمل نسخة أخرى على هذه الشاشة: %1 (%2)</translation>
    </message>
    <message>
        <source>Status item: no system tray is running; the icon appears when one starts</source>
        <translation>عنصر الحالة: لا تعمل أي صينية نظام؛ ستظهر الأيقونة عند بدء إحداها</translation>
    </message>
    <message>
        <source>Status item: no widget support; the item has no icon or menu</source>
        <translation>عنصر الحالة: لا دعم للودجات؛ لن يكون للعنصر أيقونة ولا قائمة</translation>
    </message>
</context>
<context>
    <name>CustomDelayDialog</name>
    <message>
        <source>Enter a whole number of seconds from 0 to %1 (one day); 0 turns automatic return off.</source>
        <translation>أدخل عددًا صحيحًا من الثواني من 0 إلى %1 (يوم واحد)؛ القيمة 0 تعطّل العودة التلقائية.</translation>
    </message>
    <message>
        <source>No delay was entered. %1</source>
        <translation>لم يُدخَل أي تأخير. %1</translation>
    </message>
    <message>
        <source>A delay cannot be negative. %1</source>
        <translation>لا يمكن أن يكون التأخير سالبًا. %1</translation>
    </message>
    <message>
        <source>“%1” is too large a number. %2</source>
        <translation>&quot;%1&quot; عدد أكبر من اللازم. %2</translation>
    </message>
    <message>
        <source>“%1” is not a whole number of seconds. %2</source>
        <translation>&quot;%1&quot; ليس عددًا صحيحًا من الثواني. %2</translation>
    </message>
    <message numerus="yes">
        <source>The delay was capped at %n seconds (one day), the longest there is.</source>
        <translation>
            <numerusform>حُدّد التأخير بـ %n ثانية (يوم واحد)، وهو أطول ما يمكن.</numerusform>
            <numerusform>حُدّد التأخير بثانية واحدة (يوم واحد)، وهو أطول ما يمكن.</numerusform>
            <numerusform>حُدّد التأخير بثانيتين (يوم واحد)، وهو أطول ما يمكن.</numerusform>
            <numerusform>حُدّد التأخير بـ %n ثوانٍ (يوم واحد)، وهو أطول ما يمكن.</numerusform>
            <numerusform>حُدّد التأخير بـ %n ثانية (يوم واحد)، وهو أطول ما يمكن.</numerusform>
            <numerusform>حُدّد التأخير بـ %n ثانية (يوم واحد)، وهو أطول ما يمكن.</numerusform>
        </translation>
    </message>
    <message>
        <source>Auto-return timer</source>
        <translation>مؤقِّت العودة التلقائية</translation>
    </message>
    <message>
        <source>Enter delay in seconds. Use 0 to disable automatic return.</source>
        <translation>أدخل التأخير بالثواني. استخدم 0 لتعطيل العودة التلقائية.</translation>
    </message>
    <message>
        <source>Seconds</source>
        <translation>الثواني</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>احفظ</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>ألغِ</translation>
    </message>
</context>
<context>
    <name>GnomeShellCompanion</name>
    <message>
        <source>The pointer&apos;s badge needs the GNOME Shell companion</source>
        <translation>تحتاج شارة المؤشر إلى الامتداد المرافق لـ GNOME Shell</translation>
    </message>
    <message>
        <source>On GNOME&apos;s Wayland session only GNOME Shell itself can draw on the pointer. Turn the companion on with:

    %1

After the first install, log out and in again before that. The badge appears as soon as the companion runs.</source>
        <translation>في جلسة Wayland الخاصة بـ GNOME لا يستطيع الرسم على المؤشر إلا GNOME Shell نفسه. فعّل الامتداد المرافق بالأمر:

    %1

بعد التثبيت الأول، اخرج من الجلسة ثم لِج إليها مجددًا قبل ذلك. تظهر الشارة فور تشغيل الامتداد المرافق.</translation>
    </message>
</context>
<context>
    <name>KWinScript</name>
    <message>
        <source>The pointer&apos;s badge needs the KWin script</source>
        <translation>تحتاج شارة المؤشر إلى سكربت KWin</translation>
    </message>
    <message>
        <source>On KDE Plasma&apos;s Wayland session only KWin itself can draw beside the pointer over every window. Turn on &quot;%1&quot; in System Settings &gt; Window Management &gt; KWin Scripts, or run:

    %2
    %3

The badge appears as soon as the script runs.</source>
        <translation>في جلسة Wayland الخاصة بـ KDE Plasma لا يستطيع الرسم بجانب المؤشر فوق كل النوافذ إلا KWin نفسه. فعّل &quot;%1&quot; في إعدادات النظام &gt; إدارة النوافذ &gt; سكربتات KWin، أو نفّذ:

    %2
    %3

تظهر الشارة فور تشغيل السكربت.</translation>
    </message>
    <message>
        <source>On KDE Plasma&apos;s Wayland session only KWin itself can draw beside the pointer over every window, and the program&apos;s KWin script is not installed. Install it for yourself with:

    %1

Then start %2 again. Until then only X11 windows show the badge.</source>
        <translation>في جلسة Wayland الخاصة بـ KDE Plasma لا يستطيع الرسم بجانب المؤشر فوق كل النوافذ إلا KWin نفسه، وسكربت KWin الخاص بالبرنامج غير مثبّت. ثبّته لنفسك بالأمر:

    %1

ثم شغّل %2 مجددًا. وحتى ذلك الحين لا تعرض الشارة إلا نوافذ X11.</translation>
    </message>
</context>
<context>
    <name>Notification</name>
    <message>
        <source>It runs on this display (process %1); this copy exits.</source>
        <translation>إنه يعمل على هذه الشاشة (العملية %1)؛ ستخرج هذه النسخة.</translation>
    </message>
    <message>
        <source>It runs on this display; this copy exits.</source>
        <translation>إنه يعمل على هذه الشاشة؛ ستخرج هذه النسخة.</translation>
    </message>
    <message>
        <source>%1 is already running</source>
        <translation>%1 يعمل بالفعل</translation>
    </message>
</context>
<context>
    <name>QGuiApplication</name>
    <message>
        <source>QT_LAYOUT_DIRECTION</source>
        <comment>Translate this string to the string &apos;LTR&apos; in left-to-right languages or to &apos;RTL&apos; in right-to-left languages (such as Hebrew and Arabic) to get proper widget layout.</comment>
        <translation>RTL</translation>
    </message>
</context>
<context>
    <name>TrayMenu</name>
    <message>
        <source>Cursor style</source>
        <translation>نمط المؤشر</translation>
    </message>
    <message>
        <source>Primary layout</source>
        <translation>التخطيط الأساسي</translation>
    </message>
    <message>
        <source>Auto-return timer</source>
        <translation>مؤقِّت العودة التلقائية</translation>
    </message>
    <message>
        <source>Reapply for current language</source>
        <translation>أعِد التطبيق للغة الحالية</translation>
    </message>
    <message>
        <source>Restore system cursors</source>
        <translation>استعد مؤشرات النظام</translation>
    </message>
    <message>
        <source>Check for Updates...</source>
        <translation>التمس التحديثات…</translation>
    </message>
    <message>
        <source>Launch at Login</source>
        <translation>شغّل عند الولوج</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>أنهِ</translation>
    </message>
    <message>
        <source>System cursor</source>
        <translation>مؤشر النظام</translation>
    </message>
    <message>
        <source>Color dot</source>
        <translation>نقطة ملونة</translation>
    </message>
    <message>
        <source>High contrast</source>
        <translation>تباين عالٍ</translation>
    </message>
    <message>
        <source>Letter badge</source>
        <translation>شارة حرفية</translation>
    </message>
    <message>
        <source>Use current: %1</source>
        <translation>استخدم الحالي: %1</translation>
    </message>
    <message>
        <source>Clear primary layout</source>
        <translation>امسح التخطيط الأساسي</translation>
    </message>
    <message>
        <source>No selectable layouts found</source>
        <translation>لم يُعثر على تخطيطات قابلة للاختيار</translation>
    </message>
    <message>
        <source>Not set</source>
        <translation>غير مضبوط</translation>
    </message>
    <message>
        <source>Unavailable</source>
        <translation>غير متاح</translation>
    </message>
    <message>
        <source>Primary layout: %1</source>
        <translation>التخطيط الأساسي: %1</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>معطّل</translation>
    </message>
    <message>
        <source>1 second</source>
        <translation>ثانية واحدة</translation>
    </message>
    <message numerus="yes">
        <source>%n seconds</source>
        <translation>
            <numerusform>%n ثانية</numerusform>
            <numerusform>ثانية واحدة</numerusform>
            <numerusform>ثانيتان</numerusform>
            <numerusform>%n ثوانٍ</numerusform>
            <numerusform>%n ثانية</numerusform>
            <numerusform>%n ثانية</numerusform>
        </translation>
    </message>
    <message>
        <source>Custom seconds...</source>
        <translation>عدد ثوانٍ مخصص…</translation>
    </message>
    <message>
        <source>Auto-return: %1</source>
        <translation>العودة التلقائية: %1</translation>
    </message>
</context>
<context>
    <name>UpdateCheck</name>
    <message>
        <source>Check for Updates</source>
        <translation>التماس التحديثات</translation>
    </message>
    <message>
        <source>%1 runs from the build folder %2. Update the source and build it again for a newer version.</source>
        <translation>يعمل %1 من مجلد البناء %2. حدّث المصدر وابنِه من جديد للحصول على إصدارة أحدث.</translation>
    </message>
    <message>
        <source>%1 is installed from the Debian package &quot;%2&quot;. Your system&apos;s package manager brings newer versions.</source>
        <translation>ثُبّت %1 من حزمة دبيان &quot;%2&quot;. يوفّر مدير الحزم في نظامك الإصدارات الأحدث.</translation>
    </message>
    <message>
        <source>%1 runs from an unknown place, not from a package. Install a newer version the way this one was installed.</source>
        <translation>يعمل %1 من مكان غير معروف، لا من حزمة. ثبّت إصدارة أحدث بالطريقة نفسها التي ثُبّتت بها هذه.</translation>
    </message>
    <message>
        <source>%1 runs from %2, not from a package. Install a newer version the way this one was installed.</source>
        <translation>يعمل %1 من %2، لا من حزمة. ثبّت إصدارة أحدث بالطريقة نفسها التي ثُبّتت بها هذه.</translation>
    </message>
</context>
</TS>
