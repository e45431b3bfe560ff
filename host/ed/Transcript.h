// The transcript: everything the host shows its user, as text, in order.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

/// What the host writes for its user: messages, prompts, message boxes and
/// module loading, in the order they happen. The text must be the same on
/// every run, so nothing that writes here may put in an address or a time.
///
/// There is one transcript per process (hostTranscript()). It keeps all its
/// text in memory, which is how tests read it, unless told not to, and
/// copies each piece at once, as UTF-8, to the file attached (cadhost's
/// --transcript, or standard output).
class Transcript {
public:
    Transcript() = default;
    Transcript(const Transcript&) = delete;
    Transcript& operator=(const Transcript&) = delete;
    ~Transcript();

    /// Appends text as it is; line breaks are the writer's.
    void append(std::wstring_view text);

    /// Appends `line` as a line of its own: after a line break when what
    /// was appended last ended without one (a message that puts its break
    /// first), and with one after it.
    void appendLine(std::wstring_view line);

    /// All that was appended since the last clear().
    const std::wstring& text() const { return contents; }

    /// Empties the memory, its room too (a long script's text leaves none);
    /// the attached file keeps what it has.
    void clear() { contents = std::wstring(); }

    /// Whether what is appended from now on is kept in memory as well. A
    /// program that only writes the transcript to its file keeps none: held
    /// whole, it would grow with every command of a long session (some
    /// kilobytes for each module loaded and unloaded again) while nothing
    /// reads it.
    void keepInMemory(bool keep) { isKeptInMemory = keep; }

    /// Copies what is appended from now on to a new file at path (UTF-8),
    /// replacing one of that name. False when it cannot be created; then
    /// nothing is attached.
    bool attachFile(const std::string& path);

    /// Copies what is appended from now on to standard output.
    void attachStandardOutput();

    /// Stops copying and closes the file attached, if any.
    void detach();

private:
    std::wstring contents;
    std::FILE* file = nullptr;
    bool ownsFile = false;
    bool isKeptInMemory = true;
    /// Whether what was appended last ended its line.
    bool isAtLineStart = true;
};

/// The host's one transcript.
Transcript& hostTranscript();
