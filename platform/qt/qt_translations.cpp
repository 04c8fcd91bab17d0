/*
 * Finds the program's Qt catalogue, and Qt's own qtbase one, for the user's language, and installs
 * both into the application. load takes the folders in order and stops at the first that holds any
 * catalogue. There ui::chooseCatalogue picks the language, and the result is recorded in the
 * file-wide `loaded` pointer. installIntoApplication acts on that pointer, so the translators get
 * installed by whichever comes second: the load or the creation of the application. The destructor
 * clears the pointer and removes the translators if they were installed. find asks only the
 * program's catalogue.
 */
#include "platform/qt/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <system_error>

namespace vd::qt {

namespace {

constexpr const char* kCataloguePrefix = "vavedozavedavi_";
constexpr const char* kCatalogueSuffix = ".qm";

// Qt lays its widgets out right to left when the loaded catalogue says "RTL" here.
struct MarkedText {
    const char* source;
    const char* comment;
};
// QT_TRANSLATE_NOOP3 yields a {source, comment} pair, hence the two fields of MarkedText, and
// marks the text for Qt's string extraction.
[[maybe_unused]] constexpr MarkedText kLayoutDirection = QT_TRANSLATE_NOOP3(
    "QGuiApplication", "QT_LAYOUT_DIRECTION",
    "Translate this string to the string 'LTR' in left-to-right languages or to 'RTL' in right-to-left "
    "languages (such as Hebrew and Arabic) to get proper widget layout.");

// The one object that installIntoApplication works on; null while none is loaded.
QtTranslations* loaded = nullptr;

// The languages with a catalogue in `folder`.
std::vector<std::string> cataloguesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // Incrementing with an error_code avoids exceptions: a missing or unreadable folder ends the
    // loop and gives an empty list.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string file = it->path().filename().string();
        const std::string prefix = kCataloguePrefix;
        const std::string suffix = kCatalogueSuffix;
        // The size check demands at least one character between prefix and suffix.
        // "vavedozavedavi_de.qm" gives "de", while "vavedozavedavi_.qm" is skipped.
        if (file.size() > prefix.size() + suffix.size() && file.compare(0, prefix.size(), prefix) == 0 &&
            file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0)
            names.push_back(file.substr(prefix.size(), file.size() - prefix.size() - suffix.size()));
    }
    return names;
}

} // namespace

std::unique_ptr<QtTranslations> QtTranslations::load(const std::vector<std::string>& preferred,
                                                     const std::vector<std::filesystem::path>& folders) {
    for (const auto& folder : folders) {
        const auto available = cataloguesIn(folder);
        // Folders without any catalogue are passed over, but the first folder with one decides
        // alone. If no language there fits, the result is nullptr and later folders are not tried.
        if (available.empty())
            continue;
        const auto language = ui::chooseCatalogue(preferred, available);
        if (!language)
            return nullptr;
        auto program = std::make_unique<QTranslator>();
        const auto path = folder / (kCataloguePrefix + *language + kCatalogueSuffix);
        if (!program->load(QString::fromStdString(path.string())))
            return nullptr;
        auto toolkit = std::make_unique<QTranslator>();
        // Qt's own catalogue is optional: when it is missing, only the program's catalogue is
        // used.
        if (!toolkit->load(QStringLiteral("qtbase_") + QString::fromStdString(*language),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            toolkit.reset();
        std::unique_ptr<QtTranslations> translations(
            new QtTranslations(*language, std::move(program), std::move(toolkit)));
        // `loaded` is set first, so when no application exists yet, the install waits for
        // ensureGuiApplication.
        loaded = translations.get();
        installIntoApplication();
        return translations;
    }
    return nullptr;
}

QtTranslations::QtTranslations(std::string language, std::unique_ptr<QTranslator> program,
                               std::unique_ptr<QTranslator> toolkit)
    : language_(std::move(language)), program_(std::move(program)), toolkit_(std::move(toolkit)) {}

QtTranslations::~QtTranslations() {
    if (loaded == this)
        loaded = nullptr;
    // Translators are removed only if they were installed and the application still exists.
    if (isInstalled_ && QCoreApplication::instance()) {
        QCoreApplication::removeTranslator(program_.get());
        if (toolkit_)
            QCoreApplication::removeTranslator(toolkit_.get());
    }
}

std::optional<std::string> QtTranslations::find(std::string_view context, std::string_view source,
                                                std::string_view disambiguation,
                                                std::optional<int> count) const {
    const std::string contextText(context);
    const std::string sourceText(source);
    const std::string disambiguationText(disambiguation);
    // An empty disambiguation is passed as nullptr, and a missing count as -1, Qt's value for a
    // text with no plural.
    const QString found = program_->translate(contextText.c_str(), sourceText.c_str(),
                                              disambiguation.empty() ? nullptr : disambiguationText.c_str(),
                                              count.value_or(-1));
    // Qt returns an empty string when it has no translation; the caller sees nothing and can fall
    // back.
    if (found.isEmpty())
        return std::nullopt;
    return found.toStdString();
}

void QtTranslations::installIntoApplication() {
    if (!loaded || loaded->isInstalled_ || !QCoreApplication::instance())
        return;
    if (loaded->toolkit_)
        QCoreApplication::installTranslator(loaded->toolkit_.get());
    // Installed last, so looked up first.
    QCoreApplication::installTranslator(loaded->program_.get());
    loaded->isInstalled_ = true;
}

std::vector<std::filesystem::path> catalogueFolders(const std::filesystem::path& executable) {
    const auto folder = executable.parent_path();
    // For "/opt/x/bin/prog" this gives "/opt/x/bin/translations", then
    // "/opt/x/share/vavedozavedavi/translations".
    return {folder / "translations", folder.parent_path() / "share" / "vavedozavedavi" / "translations"};
}

} // namespace vd::qt
