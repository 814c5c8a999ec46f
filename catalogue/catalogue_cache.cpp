#include "catalogue/catalogue_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>

#include "base/content_hash.h"
#include "base/dclog.h"
#include "base/open_texts.h"
#include "base/platform.h"
#include "catalogue/compiled.h"
#include "catalogue/parse_log.h"

namespace dudaz {

namespace {

/// A file's bytes and what they were read as.
struct ReadFile {
    std::shared_ptr<const void> owner;  // holds the bytes
    std::string_view bytes;
    CatalogueSource source;
};

/// Reads a regular file whole through one descriptor: its size and time are
/// those of the bytes read. The bytes are copied, never mapped: a file cut
/// short by another program while it is in use must not end this one.
/// Without `hash` the content hash is left 0 (a compiled form's own hash is
/// checked by its load). nullopt when it cannot be read whole.
std::optional<ReadFile> readWhole(const std::string& path, bool hash = true) {
    // Never blocks: a named pipe in place of a file is no file to read.
    const int fd = ::open(toOpenPath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::optional<ReadFile> result;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        ReadFile file;
        const auto size = static_cast<std::size_t>(st.st_size);
        bool whole = false;
        {
            // Not zeroed first: every byte is read over.
            std::shared_ptr<char[]> buffer(new char[size > 0 ? size : 1]);
            std::size_t done = 0;
            while (done < size) {
                const ssize_t n = ::read(fd, buffer.get() + done, size - done);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;
                done += static_cast<std::size_t>(n);
            }
            // A file that grew or shrank while it was read is read again next run.
            whole = done == size;
            file.bytes = std::string_view(buffer.get(), size);
            file.owner = std::move(buffer);
        }
        if (whole) {
            file.source.path = path;
            file.source.size = static_cast<std::uint64_t>(st.st_size);
            file.source.modified =
                static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
            file.source.hash = hash ? contentHash(file.bytes) : 0;
            file.source.statusChanged =
                static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
            // A file changed in the last two seconds may change again within
            // the same tick of its clock, unseen by its status: its status is
            // not noted, and only its bytes tell.
            timespec now{};
            ::clock_gettime(CLOCK_REALTIME, &now);
            const std::int64_t nowNs = static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
            if (nowNs - file.source.statusChanged >= 2000000000) {
                file.source.inode = static_cast<std::uint64_t>(st.st_ino);
                file.source.device = static_cast<std::uint64_t>(st.st_dev);
            }
            result = std::move(file);
        }
    }
    ::close(fd);
    return result;
}

/// Writes the bytes as the file through a temporary file in its folder,
/// renamed over it in one step: no reader ever sees part of it. False when
/// the folder cannot be made or written.
bool storeFile(const std::string& folder, const std::string& file, std::string_view bytes) {
    if (!makeUserFolder(folder)) return false;
    static std::atomic<unsigned> serial{0};
    const std::string temporary =
        file + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(serial.fetch_add(1));
    const int fd = ::open(toOpenPath(temporary).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    const bool written = ::close(fd) == 0 && done == bytes.size();
    if (written && ::rename(toOpenPath(temporary).c_str(), toOpenPath(file).c_str()) == 0) return true;
    ::unlink(toOpenPath(temporary).c_str());
    return false;
}

/// Whether two readings of a file found the same bytes: same path, size,
/// modification time and hash (the status may differ: a copy put back).
bool sameContent(const CatalogueSource& a, const CatalogueSource& b) {
    return a.path == b.path && a.size == b.size && a.modified == b.modified && a.hash == b.hash;
}

/// Whether every file of the key still holds what it held; the start file's
/// bytes were read already.
bool stillValid(const CatalogueKey& key, const std::string& requested, bool checkAlias,
                const ReadFile& start) {
    if (key.requested != requested || key.checkAlias != checkAlias || key.files.empty()) return false;
    if (!sameContent(key.files.front(), start.source)) return false;
    for (std::size_t i = 1; i < key.files.size(); ++i) {
        const std::optional<ReadFile> file = readWhole(key.files[i].path);
        if (!file || !sameContent(file->source, key.files[i])) return false;
    }
    return true;
}

/// Whether every file of the key is still, by its status, the very file the
/// form was made from (size, modification and change times, inode, device),
/// so that its bytes are those hashed then. Nothing is read.
bool unchangedByStatus(const CatalogueKey& key, const std::string& requested, bool checkAlias) {
    if (key.requested != requested || key.checkAlias != checkAlias || key.files.empty()) return false;
    for (const CatalogueSource& f : key.files) {
        struct stat st {};
        if (f.inode == 0 || ::stat(toOpenPath(f.path).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            return false;
        const auto nanoseconds = [](const timespec& t) {
            return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
        };
        if (static_cast<std::uint64_t>(st.st_size) != f.size || nanoseconds(st.st_mtim) != f.modified ||
            nanoseconds(st.st_ctim) != f.statusChanged || static_cast<std::uint64_t>(st.st_ino) != f.inode ||
            static_cast<std::uint64_t>(st.st_dev) != f.device)
            return false;
    }
    return true;
}

}  // namespace

std::string compileCatalogueFile(std::string_view path, CatalogueKey key) {
    ParseRecorder recorder;
    Catalogue full;
    const ScopedLogSink capture(recorder);
    const ScopedRecorder attribute(recorder);
    recorder.library = true;
    if (!loadCatalogue(full, path)) return {};
    recorder.library = false;
    // The chain's files the key lacks, as they are now.
    const std::vector<std::string> chain = full.chainFiles();
    for (std::size_t i = key.files.size(); i < chain.size(); ++i) {
        const std::optional<ReadFile> file = readWhole(chain[i]);
        if (!file) return {};
        key.files.push_back(file->source);
    }
    loadCatalogueModel(full, key.checkAlias, CatalogueScope(FixedKeys::AtLoad));
    if (!full.complete()) return {};
    return compileCatalogue(full, key, &recorder);
}

std::string catalogueCacheFolder() {
    const auto named = [](const char* variable) {
        const std::optional<std::string> value = environmentValue(variable);
        return value && !value->empty();
    };
    if (!named("XDG_CACHE_HOME") && !named("HOME")) return {};
    return programCacheFolder() + "/catalogue";
}

std::string compiledCataloguePath(const std::string& folder, std::string_view expandedPath, bool checkAlias) {
    std::string named(expandedPath);
    named += checkAlias ? "\n1" : "\n0";
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(contentHash(named)));
    return folder + "/" + hex + ".dzc";
}

bool CachedCatalogueLoad::open(Catalogue& catalogue, std::string_view path, bool checkAlias,
                               const CatalogueScope& scope) {
    checkAlias_ = checkAlias;
    scope_ = scope;
    origin_ = CatalogueOrigin::Text;
    stored_ = false;
    file_.clear();
    const auto fromText = [&] {
        origin_ = CatalogueOrigin::Text;
        return loadCatalogue(catalogue, path);
    };
    // Texts an editor holds open stand for the files: the disk is not the
    // truth then, and the compiled form is left alone.
    if (openTextsInScope() || folder_.empty()) return fromText();

    const std::string requested = expandEnvironment(path);
    file_ = compiledCataloguePath(folder_, requested, checkAlias);
    // The form's own hash is checked by its load, once.
    std::optional<ReadFile> cached = readWhole(file_, false);
    std::optional<CatalogueKey> key;
    if (cached) key = compiledCatalogueKey(cached->bytes, false);
    // Files whose status is as it was are not read at all.
    if (key && unchangedByStatus(*key, requested, checkAlias)) {
        if (loadCompiledCatalogue(catalogue, std::move(cached->owner), cached->bytes, scope)) {
            origin_ = CatalogueOrigin::Compiled;
            return true;
        }
        key.reset();
    }

    std::optional<ReadFile> start = readWhole(requested);
    if (!start || start->bytes.empty()) {
        file_.clear();
        return fromText();
    }
    // Files touched or put back, or a form made while a file was still
    // fresh: the bytes decide.
    if (key && stillValid(*key, requested, checkAlias, *start) &&
        loadCompiledCatalogue(catalogue, std::move(cached->owner), cached->bytes, scope)) {
        origin_ = CatalogueOrigin::Compiled;
        return true;
    }

    // Parse the bytes read, the whole model, keeping what the parse logs.
    std::string compiled;
    {
        OpenTexts texts;
        texts.set(requested, std::make_shared<const std::string>(start->bytes));
        const ScopedOpenTexts useBytes(texts);
        compiled = compileCatalogueFile(path, CatalogueKey{requested, checkAlias, {start->source}});
        // A catalogue without [SectionHelp] is parsed as it always was.
        if (compiled.empty()) {
            file_.clear();
            return fromText();
        }
    }
    stored_ = storeFile(folder_, file_, compiled);
    if (!stored_) file_.clear();
    if (!loadCompiledCatalogue(catalogue, std::move(compiled), scope)) {
        file_.clear();
        return fromText();
    }
    origin_ = CatalogueOrigin::Rebuilt;
    return true;
}

void CachedCatalogueLoad::finish(Catalogue& catalogue) {
    if (origin_ == CatalogueOrigin::Text)
        loadCatalogueModel(catalogue, checkAlias_, scope_);
    else
        catalogue.logCompiledMessages();
}

}  // namespace dudaz
