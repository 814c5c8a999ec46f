#pragma once
// What a catalogue parse logs, kept with the record each message is about, so
// that a load from the compiled form logs exactly what a parse with the same
// scope would have logged. Internal to the catalogue layer.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/dclog.h"

namespace dudaz {

struct SectionInfo;
struct EnumSetInfo;

/// One entry of a parse's log, or one use of an enumeration (which numbers
/// the enumerations in the order a parse loads them).
struct ParseEvent {
    enum Kind : std::uint32_t {
        Message = 0,  // logMessage while the model is built
        Library = 1,  // a message while the file and its chain are opened
        EnumUse = 2,  // an enumeration handed to a record
    };
    /// Whether a scoped load keeps the event.
    enum When : std::uint32_t {
        Always = 0,
        InScope = 1,      // only when `name` is within the scope
        UnlessKnown = 2,  // unless `name` is a [SectionHelp] name within the scope
    };
    Kind kind = Message;
    When when = Always;
    int level = 0;
    int verbosity = 0;
    std::string text;
    std::string name;
    bool known = false;  // UnlessKnown: the full parse knows the name
    // The [SectionHelp] record whose fixed keys caused it (logged when an
    // on-demand load completes that record); null otherwise.
    const SectionInfo* deferred = nullptr;
    const EnumSetInfo* enumSet = nullptr;  // EnumUse: the enumeration
    // Logged while the enumeration was read the first time; null otherwise.
    const EnumSetInfo* loading = nullptr;
};

/// Takes what a parse logs (installed with a ScopedLogSink) together with
/// what the loader says it is about, instead of writing it.
class ParseRecorder : public LogSink {
public:
    void writeEntry(int level, int verbosity, std::string_view p1, std::string_view p2, std::string_view p3,
                    std::string_view p4, std::string_view p5) override;

    /// An event no parse of the whole catalogue logs, which a scoped one may.
    void notePossible(ParseEvent::When when, std::string_view name, bool known, int level, std::string text);
    void noteEnumUse(const EnumSetInfo* set);

    std::vector<ParseEvent> events;
    bool library = false;  // the file and its chain are being opened

    // What the loader works on now (see AttributeTo).
    ParseEvent::When when = ParseEvent::Always;
    std::string name;
    const SectionInfo* deferred = nullptr;
    const EnumSetInfo* loading = nullptr;

private:
    ParseEvent& add(ParseEvent::Kind kind);
};

/// The recorder of the parse running on this thread; null when none.
ParseRecorder* activeRecorder();

/// Makes the recorder the active one on this thread for its lifetime.
class ScopedRecorder {
public:
    explicit ScopedRecorder(ParseRecorder& recorder);
    ~ScopedRecorder();
    ScopedRecorder(const ScopedRecorder&) = delete;
    ScopedRecorder& operator=(const ScopedRecorder&) = delete;

private:
    ParseRecorder* outer_;
};

/// While it lives, what is logged is about a [SectionHelp] name (InScope),
/// a record (a section's: InScope with its name, deferred when `fixedKeys`;
/// a suffix's: Always), or an enumeration being read. Restores the previous
/// attribution when it goes. Does nothing without an active recorder.
class AttributeTo {
public:
    explicit AttributeTo(std::string_view sectionName);
    AttributeTo(const SectionInfo* record, bool fixedKeys);
    explicit AttributeTo(const EnumSetInfo* loading);
    ~AttributeTo();
    AttributeTo(const AttributeTo&) = delete;
    AttributeTo& operator=(const AttributeTo&) = delete;

private:
    ParseRecorder* recorder_;
    ParseEvent::When when_ = ParseEvent::Always;
    std::string name_;
    const SectionInfo* deferred_ = nullptr;
    const EnumSetInfo* loading_ = nullptr;
};

/// What a model built from a compiled form still has to log: the texts look
/// into the compiled bytes the Catalogue keeps.
struct CompiledMessages {
    struct Entry {
        int level = 0;
        int verbosity = 0;
        std::string_view text;
        int enumIndex = -1;  // >= 0: the messages of reading that enumeration, unless logged
        bool library = false;
    };
    std::vector<Entry> atLoad;
    std::unordered_map<const SectionInfo*, std::vector<Entry>> deferred;  // on-demand records
    std::vector<std::vector<Entry>> enumLoad;                             // by enumeration
    std::vector<bool> enumLogged;
    bool loadLogged = false;

    void log(const std::vector<Entry>& entries);
};

}  // namespace dudaz
