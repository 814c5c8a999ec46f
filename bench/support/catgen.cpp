/*
 * Writes synthetic ini text for the benchmarks: a catalogue whose section, suffix and enumeration
 * names all come from an index (Sect<i>, Sfx<i>, Choice<i>), and a chain of files that each name
 * the next one. writeCatalogue writes the fixed head sections first, then one block per section,
 * suffix and enumeration. writeChain and the two probe functions share sectionsPerFile, so every
 * probed name is one the chain really holds. GeneratedInstallation owns a temporary root holding a
 * catalogue and a settings file, and deletes that root when it is destroyed.
 */
#include "catgen.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <stdlib.h>

namespace dudaz::bench {
namespace {

// letter(i) cycles through these nine letters by i % 9, so section 10 gets 'L'; kLetterCount must
// stay equal to the string's length without its terminating NUL.
constexpr char kLetters[] = "CLMFTSPDX";
constexpr int kLetterCount = 9;
const char* const kTypes[] = {"Text", "Number", "YesNo", "Colour", "Path", "Size+"};
constexpr int kTypeCount = 6;

std::string sectionName(int i) { return "Sect" + std::to_string(i); }
std::string suffixName(int i) { return "Sfx" + std::to_string(i); }
std::string enumName(int i) { return "Choice" + std::to_string(i); }

}  // namespace

// Truncates toward zero. Sections, enums and suffixes stay at least 1 because writeCatalogue takes
// indices modulo sections and enums; vkSections may reach 0. For example, factor 0.1 gives 500,
// 40, 9 and 20. settingsPerSection and valuesPerEnum are left as they are.
CatalogueShape scaledShape(double factor) {
    CatalogueShape s;
    s.sections = std::max(1, static_cast<int>(s.sections * factor));
    s.enums = std::max(1, static_cast<int>(s.enums * factor));
    s.suffixes = std::max(1, static_cast<int>(s.suffixes * factor));
    s.vkSections = std::max(0, static_cast<int>(s.vkSections * factor));
    return s;
}

std::string writeCatalogue(const std::string& folder, const CatalogueShape& shape) {
    std::error_code ec;
    // The error is ignored; a folder that cannot be created shows up as the open failing below,
    // which returns an empty path.
    std::filesystem::create_directories(folder, ec);
    const std::string path = folder + "/local_qlt_settings.ini";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return {};
    const auto letter = [](int i) { return kLetters[i % kLetterCount]; };

    // The first line is never read as a head: start with a comment.
    out << "; generated catalogue\r\n";
    out << "[StartingTemplates]\r\nHTML start=html_start.ini\r\nRTF start=rtf_start.ini\r\n";
    out << "[ProjectFormatNames]\r\nHTML=html_start.ini\r\nRTF=rtf_start.ini\r\n";
    out << "[OutputCodes]\r\nHTML=H\r\nRTF=R\r\n";
    out << "[InternalVariables]\r\nMacrosSect=Macros\r\n";
    out << "[Categories]\r\nConfigs=1\r\nLanguages=2\r\nMacros=1\r\nParaCharFormats=1\r\n"
           "TableFormats=2\r\nSubformats=2\r\nPageFormats=1\r\nContentModels=1\r\n";
    out << "[SectionCats]\r\n";
    // Only every tenth section (0, 10, 20, ...) gets a category line.
    for (int i = 0; i < shape.sections; i += 10)
        out << sectionName(i) << "=Configs Macros\r\n";
    out << "[SuffixCats]\r\n";
    for (int i = 0; i < shape.suffixes; i += 3)
        out << suffixName(i) << "=Configs\r\n";
    out << "[ValueCats]\r\nFormatName=ParaCharFormats\r\n";

    out << "[SectionHelp]\r\n";
    for (int i = 0; i < shape.sections; ++i)
        out << letter(i) << sectionName(i) << (i % 97 == 5 ? "-" : "") << "=Section " << i << "\r\n";
    out << "[SectionReplacements]\r\nOldSect=" << sectionName(0) << "\r\n";

    out << "[SettingValues]\r\n";
    for (int t = 0; t < kTypeCount; ++t)
        out << kTypes[t] << "=Description of " << kTypes[t] << "\r\n";
    out << "[MacrosHelp]\r\nMacros=Macro section help\r\n";
    out << "[EnumHelp]\r\n";
    for (int e = 0; e < shape.enums; e += 2)
        out << "Enum" << enumName(e) << "=Choice list " << e << "\r\n";
    out << "[FilePicker]\r\nPath=PB Ini files (*.ini)|*.ini\r\n";

    out << "[HelpAlias]\r\n";
    for (int i = 0; i < shape.sections; ++i)
        out << "IDH_" << sectionName(i) << "=topic_s" << i << ".htm\r\n";

    out << "[SuffixHelp]\r\n";
    for (int i = 0; i < shape.suffixes; ++i)
        out << letter(i) << suffixName(i) << "=Help for suffix " << i << "\r\n";
    out << "[SuffixOutputs]\r\n";
    for (int i = 0; i < shape.suffixes; i += 2)
        out << letter(i) << suffixName(i) << "=HR\r\n";
    out << "[VKSuffixes]\r\n";
    // Suffixes 1, 5, 9, ... are listed here.
    for (int i = 1; i < shape.suffixes; i += 4)
        out << letter(i) << suffixName(i) << "=Name Text\r\n";
    out << "[VKSections]\r\n";
    for (int i = 0; i < shape.vkSections; ++i) {
        // Spreads the entries over the sections: with the default shape, entry 199 names section
        // 1393 % 5000 = 1393 and enumeration 199 % 400.
        const int s = (i * 7) % shape.sections;
        out << letter(s) << sectionName(s) << "=Name E:" << enumName(i % shape.enums) << "\r\n";
    }
    out << "[SectionOutputs]\r\n";
    for (int i = 0; i < shape.sections; i += 5)
        out << sectionName(i) << "=HR\r\n";
    out << "[Scopes]\r\nhtml_start=Project\r\n";

    // Fixed-key sets of the sections, with help and (for some) outputs.
    for (int i = 0; i < shape.sections; ++i) {
        std::string set(1, letter(i));
        set += sectionName(i);
        out << "[" << set << "Set]\r\n";
        for (int k = 0; k < shape.settingsPerSection; ++k) {
            out << "Key" << k << "=";
            // Keys 3, 7 and 11 refer to an enumeration and the others to a type. For example,
            // section 2, key 3 refers to "Choice5", while key 0 of section 2 is "YesNo" with "
            // Default0".
            if (k % 4 == 3)
                out << "E:" << enumName((i + k) % shape.enums);
            else
                out << kTypes[(i + k) % kTypeCount];
            if (k % 3 == 0) out << " Default" << k;
            out << "\r\n";
        }
        out << "[" << set << "Help]\r\n";
        for (int k = 0; k < shape.settingsPerSection; ++k)
            out << "Key" << k << "=Help " << i << "." << k << "\r\n";
        // Only every fourth section gets an Outputs block, and only for its even keys.
        if (i % 4 == 0) {
            out << "[" << set << "Outputs]\r\n";
            for (int k = 0; k < shape.settingsPerSection; k += 2)
                out << "Key" << k << "=H\r\n";
        }
    }
    // Sets of the suffixes.
    for (int i = 0; i < shape.suffixes; ++i) {
        out << "[" << letter(i) << suffixName(i) << "Set]\r\n";
        for (int k = 0; k < 4; ++k)
            out << "SKey" << k << "=" << kTypes[k % kTypeCount] << "\r\n";
        out << "[" << letter(i) << suffixName(i) << "Help]\r\n";
        for (int k = 0; k < 4; ++k)
            out << "SKey" << k << "=Suffix key help " << k << "\r\n";
    }
    // Enumerations.
    for (int e = 0; e < shape.enums; ++e) {
        out << "[Enum" << enumName(e) << "]\r\n";
        for (int v = 0; v < shape.valuesPerEnum; ++v)
            out << "Value" << v << "=Meaning of value " << v << "\r\n";
    }
    out.flush();
    // The stream's state after flush covers every earlier write, so any failed write gives an
    // empty result.
    return out ? path : std::string();
}

namespace {
// With the default shape: 100000 / 30 = 3333 lines per file, and 3333 / (10 + 3) = 256 sections
// per file. Each division is kept at least 1.
int sectionsPerFile(const ChainShape& shape) {
    const int perFile = std::max(1, shape.totalLines / std::max(1, shape.files));
    // A section takes its head, its keys, one file-specific key and a blank line.
    return std::max(1, perFile / (shape.keysPerSection + 3));
}
}  // namespace

std::string writeChain(const std::string& folder, const ChainShape& shape) {
    std::error_code ec;
    // The subfolder is made up front, because the even-numbered files are opened inside it.
    std::filesystem::create_directories(folder + "/sub", ec);
    const int sections = sectionsPerFile(shape);
    std::string start;
    for (int f = 1; f <= shape.files; ++f) {
        char name[32];
        // Two digits with zero padding keep file names sorted up to chain99.
        std::snprintf(name, sizeof name, "chain%02d.ini", f);
        // Every other file lives in a subfolder, so references climb up and down.
        const bool inSub = f % 2 == 0;
        const std::string path = folder + (inSub ? "/sub/" : "/") + name;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!out) return {};
        out << "; chain file " << f << "\r\n";
        if (f < shape.files) {
            char next[32];
            std::snprintf(next, sizeof next, "chain%02d.ini", f + 1);
            // A file in the top folder points down to "sub\chainNN.ini", and a file in sub points
            // up to "..\chainNN.ini". The last file names no next file, which ends the chain.
            out << "[Templates]\r\nConfigs=" << (inSub ? "..\\" : "sub\\") << next << "\r\n";
        }
        for (int s = 0; s < sections; ++s) {
            out << "[Sect" << s << "]\r\n";
            for (int k = 0; k < shape.keysPerSection; ++k)
                out << "Key" << k << "=value " << f << "." << s << "." << k << "\r\n";
            // The key F<f>Key occurs only in file f, so looking it up has to walk the chain as far
            // as that file.
            out << "F" << f << "Key=only in file " << f << "\r\n";
            out << "\r\n";
        }
        if (!out.flush()) return {};
        // The start is chain01, which is in the top folder.
        if (f == 1) start = path;
    }
    return start;
}

std::string chainProbeSection(const ChainShape& shape, int i) {
    // Every file writes the same Sect0 to Sect<n-1>, so any result is found in each file. For
    // example, i = 1 gives 7919 % 256 = 239, which is "Sect239".
    return "Sect" + std::to_string((i * 7919) % sectionsPerFile(shape));
}

std::string chainProbeKey(const ChainShape& shape, int i) {
    // Half the probes find a key in the start file; the rest need a file
    // further down the chain.
    std::string key = i % 2 == 0 ? "Key" : "F";
    // An even i gives "Key<i % keysPerSection>", found in the start file. An odd i gives "F<1 +
    // (i/2) % files>Key": i = 3 gives "F2Key", which only chain02 holds.
    key += std::to_string(i % 2 == 0 ? i % shape.keysPerSection : 1 + (i / 2) % shape.files);
    if (i % 2 != 0) key += "Key";
    return key;
}

// ok_ becomes true only after the catalogue and the settings file have both been written; a
// failure at any step leaves ok_ false.
GeneratedInstallation::GeneratedInstallation(const std::string& name, const CatalogueShape& shape) {
    std::string pattern = (std::filesystem::temp_directory_path() / ("dudaz-" + name + "-XXXXXX")).string();
    if (char* made = ::mkdtemp(pattern.data())) root_ = made;
    if (root_.empty()) return;
    const std::string manager = root_ + "/qlt/local/manager";
    if (writeCatalogue(manager, shape).empty()) return;
    std::ofstream settings(manager + "/local_dudaz.ini");
    settings << "; benchmark\n[Logging]\nUseLog=No\nLogIniChains=No\n";
    ok_ = static_cast<bool>(settings.flush());
}

GeneratedInstallation::~GeneratedInstallation() {
    std::error_code ignored;
    // The root is removed even when ok_ is false, so a half-written installation is cleaned up as
    // well.
    if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
}

std::string GeneratedInstallation::writeChain(const std::string& subfolder, const ChainShape& shape) const {
    // Writes nothing when the installation failed, so callers get the same empty-path failure as
    // from bench::writeChain.
    if (!ok_) return {};
    return bench::writeChain(root_ + "/" + subfolder, shape);
}

}  // namespace dudaz::bench
