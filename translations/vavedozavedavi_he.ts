<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="he">
<context>
    <name>CommandLine</name>
    <message>
        <source>unrecognized option &apos;%1&apos;</source>
        <translation>אפשרות לא מוכרת &apos;%1&apos;</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>ארגומנט לא צפוי &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Usage: %1 [--help] [--version]</source>
        <translation>שימוש: %1 [--help] [--version]</translation>
    </message>
    <message>
        <source>Shows the keyboard input language on the mouse pointer: a small badge (&quot;En&quot;, &quot;Ру&quot;, &quot;DE&quot;)
beside the desktop&apos;s own arrow, I-beam and hand, in every application of the X session.
It stays in the system tray until it is quit from its menu or stopped; the desktop&apos;s own
cursors are put back when it ends.
</source>
        <translation>מציג את שפת הקלט של המקלדת על סמן העכבר: תג קטן (&quot;En&quot;, &quot;Ру&quot;, &quot;DE&quot;)
לצד החץ, סמן הטקסט והיד של שולחן העבודה, בכל יישום בהפעלת X.
התוכנית נשארת במגש המערכת עד שיוצאים ממנה דרך התפריט שלה או עוצרים אותה;
בסיומה חוזרים הסמנים המקוריים של שולחן העבודה.
</translation>
    </message>
    <message>
        <source>show this help and exit</source>
        <translation>הצגת עזרה זו ויציאה</translation>
    </message>
    <message>
        <source>show the version and exit</source>
        <translation>הצגת הגרסה ויציאה</translation>
    </message>
    <message>
        <source>It needs an X display (DISPLAY): an X11 session, or Xwayland under Wayland.
Only one copy runs per display and user; a second start names the running one and exits.
The log is written to /tmp/VavedozaveDavi.log. See VavedozaveDavi(1) for the environment
variables, files and signals.
</source>
        <translation>נדרשת תצוגת X (DISPLAY): הפעלת X11, או Xwayland תחת Wayland.
רק עותק אחד פועל לכל תצוגה ומשתמש; הפעלה שנייה מציינת את העותק הפועל ויוצאת.
היומן נכתב אל /tmp/VavedozaveDavi.log. משתני סביבה, קבצים ואותות מתוארים ב־VavedozaveDavi(1).
</translation>
    </message>
    <message>
        <source>this is a Wayland session without an X display (DISPLAY is not set)</source>
        <translation>זוהי הפעלת Wayland ללא תצוגת X (המשתנה DISPLAY לא מוגדר)</translation>
    </message>
    <message>
        <source>there is no X display (DISPLAY is not set)</source>
        <translation>אין תצוגת X (המשתנה DISPLAY לא מוגדר)</translation>
    </message>
    <message>
        <source>%1: cannot run: %2.
It works in an X11 session, or in a Wayland session through Xwayland with DISPLAY set (for example DISPLAY=:0);
set BADGEPOINT_PLATFORM=sim to run on the simulated platform instead.
</source>
        <translation>%1: לא ניתן להפעיל: %2.
התוכנית פועלת בהפעלת X11, או בהפעלת Wayland דרך Xwayland כאשר DISPLAY מוגדר (למשל DISPLAY=:0);
יש להגדיר BADGEPOINT_PLATFORM=sim כדי להפעיל אותה על הפלטפורמה המדומה במקום זאת.
</translation>
    </message>
    <message>
        <source>Try &apos;%1 --help&apos; for more information.</source>
        <translation>ניתן לנסות &apos;%1 --help&apos; למידע נוסף.</translation>
    </message>
    <message>
        <source>no X display: DISPLAY is not set</source>
        <translation>אין תצוגת X: המשתנה DISPLAY לא מוגדר</translation>
    </message>
    <message>
        <source>cannot open the X display %1</source>
        <translation>לא ניתן לפתוח את תצוגת ה־X %1</translation>
    </message>
</context>
<context>
    <name>Console</name>
    <message>
        <source>unknown</source>
        <comment>the process of the running copy</comment>
        <translation>לא ידוע</translation>
    </message>
    <message>
        <source>VavedozaveDavi is already running on this display (process %1); this copy exits.</source>
        <translation>VavedozaveDavi כבר פועל בתצוגה זו (תהליך %1); עותק זה יוצא.</translation>
    </message>
    <message>
        <source>VavedozaveDavi: cannot make sure no other copy runs on this display: %1 (%2)</source>
        <translation>VavedozaveDavi: לא ניתן לוודא שאין עותק אחר שפועל בתצוגה זו: %1 (%2)</translation>
    </message>
    <message>
        <source>Status item: no system tray is running; the icon appears when one starts</source>
        <translation>פריט מצב: אין מגש מערכת פעיל; הסמל יופיע כשיופעל אחד</translation>
    </message>
    <message>
        <source>Status item: no widget support; the item has no icon or menu</source>
        <translation>פריט מצב: אין תמיכה ברכיבי ממשק; לפריט לא יהיו סמל ותפריט</translation>
    </message>
</context>
<context>
    <name>CustomDelayDialog</name>
    <message>
        <source>Enter a whole number of seconds from 0 to %1 (one day); 0 turns automatic return off.</source>
        <translation>יש להזין מספר שלם של שניות בין 0 ל־%1 (יממה); 0 מכבה את החזרה האוטומטית.</translation>
    </message>
    <message>
        <source>No delay was entered. %1</source>
        <translation>לא הוזנה השהיה. %1</translation>
    </message>
    <message>
        <source>A delay cannot be negative. %1</source>
        <translation>השהיה לא יכולה להיות שלילית. %1</translation>
    </message>
    <message>
        <source>“%1” is too large a number. %2</source>
        <translation>&quot;%1&quot; הוא מספר גדול מדי. %2</translation>
    </message>
    <message>
        <source>“%1” is not a whole number of seconds. %2</source>
        <translation>&quot;%1&quot; אינו מספר שלם של שניות. %2</translation>
    </message>
    <message numerus="yes">
        <source>The delay was capped at %n seconds (one day), the longest there is.</source>
        <translation>
            <numerusform>ההשהיה הוגבלה לשנייה אחת (יממה), הארוכה ביותר האפשרית.</numerusform>
            <numerusform>ההשהיה הוגבלה ל־%n שניות (יממה), הארוכה ביותר האפשרית.</numerusform>
        </translation>
    </message>
    <message>
        <source>Auto-return timer</source>
        <translation>קוצב זמן לחזרה אוטומטית</translation>
    </message>
    <message>
        <source>Enter delay in seconds. Use 0 to disable automatic return.</source>
        <translation>יש להזין השהיה בשניות. 0 מכבה את החזרה האוטומטית.</translation>
    </message>
    <message>
        <source>Seconds</source>
        <translation>שניות</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>שמירה</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>ביטול</translation>
    </message>
</context>
<context>
    <name>GnomeShellCompanion</name>
    <message>
        <source>The pointer&apos;s badge needs the GNOME Shell companion</source>
        <translation>התג על הסמן זקוק להרחבה הנלווית של GNOME Shell</translation>
    </message>
    <message>
        <source>On GNOME&apos;s Wayland session only GNOME Shell itself can draw on the pointer. Turn the companion on with:

    %1

After the first install, log out and in again before that. The badge appears as soon as the companion runs.</source>
        <translation>בהפעלת Wayland של GNOME רק GNOME Shell עצמו יכול לצייר על הסמן. יש להפעיל את ההרחבה הנלווית עם:

    %1

לאחר ההתקנה הראשונה, יש לצאת מהמערכת ולהיכנס שוב לפני כן. התג יופיע ברגע שההרחבה הנלווית תפעל.</translation>
    </message>
</context>
<context>
    <name>KWinScript</name>
    <message>
        <source>The pointer&apos;s badge needs the KWin script</source>
        <translation>התג על הסמן זקוק לסקריפט של KWin</translation>
    </message>
    <message>
        <source>On KDE Plasma&apos;s Wayland session only KWin itself can draw beside the pointer over every window. Turn on &quot;%1&quot; in System Settings &gt; Window Management &gt; KWin Scripts, or run:

    %2
    %3

The badge appears as soon as the script runs.</source>
        <translation>בהפעלת Wayland של KDE Plasma רק KWin עצמו יכול לצייר לצד הסמן מעל כל החלונות. יש להפעיל את &quot;%1&quot; בהגדרות המערכת &gt; ניהול חלונות &gt; סקריפטים של KWin, או להריץ:

    %2
    %3

התג יופיע ברגע שהסקריפט יפעל.</translation>
    </message>
    <message>
        <source>On KDE Plasma&apos;s Wayland session only KWin itself can draw beside the pointer over every window, and the program&apos;s KWin script is not installed. Install it for yourself with:

    %1

Then start %2 again. Until then only X11 windows show the badge.</source>
        <translation>בהפעלת Wayland של KDE Plasma רק KWin עצמו יכול לצייר לצד הסמן מעל כל החלונות, והסקריפט של KWin של התוכנית אינו מותקן. יש להתקין אותו עבורך עם:

    %1

לאחר מכן יש להפעיל את %2 מחדש. עד אז רק חלונות X11 מציגים את התג.</translation>
    </message>
</context>
<context>
    <name>Notification</name>
    <message>
        <source>It runs on this display (process %1); this copy exits.</source>
        <translation>הוא פועל בתצוגה זו (תהליך %1); עותק זה יוצא.</translation>
    </message>
    <message>
        <source>It runs on this display; this copy exits.</source>
        <translation>הוא פועל בתצוגה זו; עותק זה יוצא.</translation>
    </message>
    <message>
        <source>%1 is already running</source>
        <translation>%1 כבר פועל</translation>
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
        <translation>סגנון סמן</translation>
    </message>
    <message>
        <source>Primary layout</source>
        <translation>פריסה ראשית</translation>
    </message>
    <message>
        <source>Auto-return timer</source>
        <translation>קוצב זמן לחזרה אוטומטית</translation>
    </message>
    <message>
        <source>Reapply for current language</source>
        <translation>החלה מחדש לשפה הנוכחית</translation>
    </message>
    <message>
        <source>Restore system cursors</source>
        <translation>שחזור סמני המערכת</translation>
    </message>
    <message>
        <source>Check for Updates...</source>
        <translation>חיפוש עדכונים…</translation>
    </message>
    <message>
        <source>Launch at Login</source>
        <translation>הפעלה עם הכניסה למערכת</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>יציאה</translation>
    </message>
    <message>
        <source>System cursor</source>
        <translation>סמן המערכת</translation>
    </message>
    <message>
        <source>Color dot</source>
        <translation>נקודה צבעונית</translation>
    </message>
    <message>
        <source>High contrast</source>
        <translation>ניגודיות גבוהה</translation>
    </message>
    <message>
        <source>Letter badge</source>
        <translation>תג אותיות</translation>
    </message>
    <message>
        <source>Use current: %1</source>
        <translation>שימוש בנוכחית: %1</translation>
    </message>
    <message>
        <source>Clear primary layout</source>
        <translation>ניקוי הפריסה הראשית</translation>
    </message>
    <message>
        <source>No selectable layouts found</source>
        <translation>לא נמצאו פריסות לבחירה</translation>
    </message>
    <message>
        <source>Not set</source>
        <translation>לא הוגדרה</translation>
    </message>
    <message>
        <source>Unavailable</source>
        <translation>לא זמינה</translation>
    </message>
    <message>
        <source>Primary layout: %1</source>
        <translation>פריסה ראשית: %1</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>כבוי</translation>
    </message>
    <message>
        <source>1 second</source>
        <translation>שנייה אחת</translation>
    </message>
    <message numerus="yes">
        <source>%n seconds</source>
        <translation>
            <numerusform>שנייה אחת</numerusform>
            <numerusform>%n שניות</numerusform>
        </translation>
    </message>
    <message>
        <source>Custom seconds...</source>
        <translation>מספר שניות מותאם…</translation>
    </message>
    <message>
        <source>Auto-return: %1</source>
        <translation>חזרה אוטומטית: %1</translation>
    </message>
</context>
<context>
    <name>UpdateCheck</name>
    <message>
        <source>Check for Updates</source>
        <translation>חיפוש עדכונים</translation>
    </message>
    <message>
        <source>%1 runs from the build folder %2. Update the source and build it again for a newer version.</source>
        <translation>%1 פועל מתיקיית הבנייה %2. לגרסה חדשה יותר יש לעדכן את קוד המקור ולבנות אותו מחדש.</translation>
    </message>
    <message>
        <source>%1 is installed from the Debian package &quot;%2&quot;. Your system&apos;s package manager brings newer versions.</source>
        <translation>%1 מותקן מחבילת דביאן &quot;%2&quot;. מנהל החבילות של המערכת מביא גרסאות חדשות יותר.</translation>
    </message>
    <message>
        <source>%1 runs from an unknown place, not from a package. Install a newer version the way this one was installed.</source>
        <translation>%1 פועל ממקום לא ידוע, לא מחבילה. יש להתקין גרסה חדשה יותר באותה הדרך שבה הותקנה גרסה זו.</translation>
    </message>
    <message>
        <source>%1 runs from %2, not from a package. Install a newer version the way this one was installed.</source>
        <translation>%1 פועל מ־%2, לא מחבילה. יש להתקין גרסה חדשה יותר באותה הדרך שבה הותקנה גרסה זו.</translation>
    </message>
</context>
</TS>
