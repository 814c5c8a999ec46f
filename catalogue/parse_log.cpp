/*
 * Records what a catalogue parse logs on this thread, tagged with what the loader says it is
 * working on, and replays the compiled form of those records. A thread-local pointer names the
 * active recorder: ScopedRecorder installs one and later restores the one it displaced.
 * AttributeTo swaps the recorder's when, name, deferred and loading fields for its lifetime, and
 * add copies those fields into each new event. CompiledMessages::log writes stored entries back
 * out, and expands an enumeration's messages only on its first use.
 */
#include "catalogue/parse_log.h"

#include "catalogue/catalogue.h"

namespace dudaz {

namespace {
// Null while no ScopedRecorder lives on this thread; nested scopes chain through each
// ScopedRecorder's outer_.
thread_local ParseRecorder* recorderOfThread = nullptr;
}  // namespace

ParseEvent& ParseRecorder::add(ParseEvent::Kind kind) {
    // The returned reference is valid only until the next add, since emplace_back may reallocate
    // the vector.
    ParseEvent& e = events.emplace_back();
    e.kind = kind;
    e.when = when;
    e.name = name;
    e.deferred = deferred;
    e.loading = loading;
    return e;
}

void ParseRecorder::writeEntry(int level, int verbosity, std::string_view p1, std::string_view p2,
                               std::string_view p3, std::string_view p4, std::string_view p5) {
    // Text written while library is set is kept as Library, so replay sends it to libraryLog and
    // not logMessage.
    ParseEvent& e = add(library ? ParseEvent::Library : ParseEvent::Message);
    e.level = level;
    e.verbosity = verbosity;
    e.text.reserve(p1.size() + p2.size() + p3.size() + p4.size() + p5.size());
    e.text.append(p1).append(p2).append(p3).append(p4).append(p5);
}

void ParseRecorder::notePossible(ParseEvent::When condition, std::string_view about, bool known, int level,
                                 std::string text) {
    ParseEvent& e = add(ParseEvent::Message);
    // Replaces the attribution add copied, so the caller's condition and name apply instead of the
    // current scope's.
    e.when = condition;
    e.name = std::string(about);
    e.known = known;
    e.level = level;
    e.verbosity = 1;
    e.text = std::move(text);
}

void ParseRecorder::noteEnumUse(const EnumSetInfo* set) {
    ParseEvent& e = add(ParseEvent::EnumUse);
    e.enumSet = set;
}

void CompiledMessages::log(const std::vector<Entry>& entries) {
    for (const Entry& e : entries) {
        if (e.enumIndex >= 0) {
            const auto n = static_cast<std::size_t>(e.enumIndex);
            // An index past enumLogged is skipped. The flag is set before recursing, so an
            // enumeration whose own entries refer to it again logs only once.
            if (n < enumLogged.size() && !enumLogged[n]) {
                enumLogged[n] = true;
                log(enumLoad[n]);
            }
        } else if (e.library) {
            libraryLog(e.level, e.verbosity, e.text);
        } else {
            logMessage(e.level, e.verbosity, e.text);
        }
    }
}

ParseRecorder* activeRecorder() { return recorderOfThread; }

ScopedRecorder::ScopedRecorder(ParseRecorder& recorder) : outer_(recorderOfThread) {
    recorderOfThread = &recorder;
}

ScopedRecorder::~ScopedRecorder() { recorderOfThread = outer_; }

AttributeTo::AttributeTo(std::string_view sectionName) : recorder_(recorderOfThread) {
    if (!recorder_) return;
    when_ = recorder_->when;
    // Moved out because it is replaced below; the destructor moves it back.
    name_ = std::move(recorder_->name);
    deferred_ = recorder_->deferred;
    loading_ = recorder_->loading;
    recorder_->when = ParseEvent::InScope;
    recorder_->name = std::string(sectionName);
}

AttributeTo::AttributeTo(const SectionInfo* record, bool fixedKeys) : recorder_(recorderOfThread) {
    if (!recorder_) return;
    when_ = recorder_->when;
    name_ = std::move(recorder_->name);
    deferred_ = recorder_->deferred;
    loading_ = recorder_->loading;
    // Only a record of entryKind 1 is scoped by its name; a null record or any other kind logs
    // Always with no name.
    const bool section = record && record->entryKind == 1;
    recorder_->when = section ? ParseEvent::InScope : ParseEvent::Always;
    recorder_->name = section ? std::string(record->name) : std::string();
    recorder_->deferred = section && fixedKeys ? record : nullptr;
}

AttributeTo::AttributeTo(const EnumSetInfo* loading) : recorder_(recorderOfThread) {
    if (!recorder_) return;
    when_ = recorder_->when;
    // Copied, not moved, because this constructor leaves the current name in place.
    name_ = recorder_->name;
    deferred_ = recorder_->deferred;
    loading_ = recorder_->loading;
    recorder_->loading = loading;
}

// Restores the saved fields, which is correct only when nested AttributeTo objects end in reverse
// order of creation.
AttributeTo::~AttributeTo() {
    if (!recorder_) return;
    recorder_->when = when_;
    recorder_->name = std::move(name_);
    recorder_->deferred = deferred_;
    recorder_->loading = loading_;
}

}  // namespace dudaz
