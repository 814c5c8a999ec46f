#pragma once
// Generators of large synthetic catalogues and ini chains for the benchmarks
// and for gen_catalogue. The texts follow the catalogue and ini formats the
// program reads, so loading them exercises every path of the model builder.
#include <string>

namespace dudaz::bench {

struct CatalogueShape {
    int sections = 5000;          // [SectionHelp] keys, spread over nine categories
    int settingsPerSection = 12;  // fixed keys in each section's set
    int enums = 400;              // distinct enumeration sections
    int valuesPerEnum = 6;
    int suffixes = 90;     // [SuffixHelp] keys
    int vkSections = 200;  // [VKSections] keys
};

/// A shape scaled by a factor (sections, enums, suffixes, vkSections).
CatalogueShape scaledShape(double factor);

/// Writes a catalogue file into folder as "local_qlt_settings.ini". Returns its
/// path; empty when the folder cannot be created or the file written.
std::string writeCatalogue(const std::string& folder, const CatalogueShape& shape);

struct ChainShape {
    int files = 30;
    int totalLines = 100000;
    int keysPerSection = 10;
};

/// Writes a chain "chain01.ini" -> "chain02.ini" -> ... into folder, each file
/// naming the next through [Templates] Configs (written with a backslash, as
/// the converters' users do). Returns the start file's path; empty on failure.
std::string writeChain(const std::string& folder, const ChainShape& shape);

/// Section and key names the chain generator wrote, for look-up benchmarks:
/// the i-th probe (any i) names a section and key present in some file.
std::string chainProbeSection(const ChainShape& shape, int i);
std::string chainProbeKey(const ChainShape& shape, int i);

/// A throwaway installation in a temporary folder: the generated catalogue
/// in qlt/local/manager beside manager settings that keep the log off.
/// Everything below its root goes with it.
class GeneratedInstallation {
public:
    /// `name` marks the temporary folder ("dudaz-<name>-XXXXXX").
    explicit GeneratedInstallation(const std::string& name, const CatalogueShape& shape = {});
    ~GeneratedInstallation();
    GeneratedInstallation(const GeneratedInstallation&) = delete;
    GeneratedInstallation& operator=(const GeneratedInstallation&) = delete;

    /// Whether the folder and the catalogue were written.
    bool ok() const { return ok_; }
    const std::string& root() const { return root_; }
    /// Writes a chain into the root's subfolder; its start file's path, empty on failure.
    std::string writeChain(const std::string& subfolder, const ChainShape& shape = {}) const;

private:
    std::string root_;
    bool ok_ = false;
};

}  // namespace dudaz::bench
