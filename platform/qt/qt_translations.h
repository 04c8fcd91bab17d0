#pragma once
// The program's catalogues as Qt translation files: the one for the user's language from the
// program's catalogue folder ("vavedozavedavi_<language>.qm", built from translations/), and
// Qt's own catalogue for the same language ("qtbase_<language>.qm", for the buttons of Qt's
// standard dialogs). Both are also installed into the Qt application once it exists, so that
// Qt's own texts and its layout direction (right to left for Arabic and Hebrew) follow.

#include "platform/translations.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class QTranslator;

namespace vd::qt {

class QtTranslations final : public Translations {
  public:
    // The catalogues for the first of `preferred` (see ui::preferredLanguages) that the first
    // folder of `folders` holding any catalogue has; nothing when English is wanted or no
    // catalogue fits. At most one object at a time.
    static std::unique_ptr<QtTranslations> load(const std::vector<std::string>& preferred,
                                                const std::vector<std::filesystem::path>& folders);
    ~QtTranslations() override;
    QtTranslations(const QtTranslations&) = delete;
    QtTranslations& operator=(const QtTranslations&) = delete;

    std::optional<std::string> find(std::string_view context, std::string_view source,
                                    std::string_view disambiguation, std::optional<int> count) const override;

    // The catalogue's language ("de", "pt_BR").
    const std::string& language() const { return language_; }

    // Puts the loaded catalogues into the Qt application, when both exist and that was not
    // done yet. Called by whichever comes second: the load or the application's creation.
    static void installIntoApplication();

  private:
    QtTranslations(std::string language, std::unique_ptr<QTranslator> program,
                   std::unique_ptr<QTranslator> toolkit);

    std::string language_;
    std::unique_ptr<QTranslator> program_;
    std::unique_ptr<QTranslator> toolkit_; // null when Qt has no catalogue for the language
    bool isInstalled_ = false;
};

// The folders the program's catalogues are looked for in: beside the executable (a build
// folder's "translations"), then the installed "share/vavedozavedavi/translations" under the
// executable's prefix.
std::vector<std::filesystem::path> catalogueFolders(const std::filesystem::path& executable);

} // namespace vd::qt
