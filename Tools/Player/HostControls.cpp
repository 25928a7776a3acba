// HostControls: command words, the control script, the non-blocking line reader and the signal flags.
#include "Tools/Player/HostControls.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "Platform/Services/Store.h"
#include "Runtime/Input/InputManager.h"

namespace
{
// One life-cycle word and the command it stands for. Several words may share a command.
struct CommandName
{
    const char* name;
    HostCommand command;
};

// For commands with two words the order matters: HostCommandName returns the first match, so a
// "resign" is reported as "pause".
const CommandName kCommands[] = {
    {"pause", kHostPause}, {"resume", kHostResume}, {"focus", kHostFocus},
    {"unfocus", kHostUnfocus}, {"quit", kHostQuit},
    // The shell's own words for the same changes, and the rest of the life cycle.
    {"resign", kHostPause}, {"activate", kHostResume},
    {"background", kHostBackground}, {"foreground", kHostForeground}, {"memory-warning", kHostMemoryWarning},
};

// A script bigger than this is not a control script.
const std::streamsize kMaxScriptBytes = 1 << 20;
// Small enough for a 32-bit int, which ParseControlScript relies on when it narrows the tick.
const long kMaxScriptTick = 1000000000L;

// Also strips the carriage return of a CRLF line, so "quit\r" becomes "quit". Text of nothing but
// blanks gives an empty string.
std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The length of the UTF-8 sequence at `at`, 0 when the bytes there are no UTF-8 letter.
size_t Utf8Length(const std::string& text, size_t at)
{
    const unsigned char c = static_cast<unsigned char>(text[at]);
    // The lead byte's high bits give the length: 0xC3 >> 5 is 6, so two bytes; 0xE2 >> 4 is 14, so
    // three. A continuation byte standing alone matches none of them and gives 0.
    const size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (length == 0 || at + length > text.size())
        return 0;
    // Each following byte must have the form 10xxxxxx, which is 2 after the shift.
    for (size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[at + i]) >> 6) != 2)
            return 0;
    return length;
}

// Whether the character at `i` (`length` bytes of UTF-8) prints as nothing: a byte-order mark, a zero-width
// space or joiner, a direction mark or a word joiner.
bool Invisible(const std::string& text, size_t i, size_t length)
{
    // The characters looked for all lie in the range that UTF-8 encodes in three bytes, so other
    // lengths can be ruled out at once.
    if (length != 3)
        return false;
    // Joins 4 + 6 + 6 payload bits: the bytes EF BB BF give 0xf000 + 0xec0 + 0x3f = 0xfeff, the
    // byte-order mark.
    const unsigned code = (unsigned(static_cast<unsigned char>(text[i])) & 0x0f) << 12 |
                          (unsigned(static_cast<unsigned char>(text[i + 1])) & 0x3f) << 6 |
                          (unsigned(static_cast<unsigned char>(text[i + 2])) & 0x3f);
    return code == 0xfeff || (code >= 0x200b && code <= 0x200f) || code == 0x2060;
}

// Script text as a terminal can show it: control bytes, characters that print as nothing and bytes that are no
// UTF-8 escaped, a long run cut after `most` bytes.
std::string Shown(const std::string& text, size_t most = std::string::npos)
{
    std::string shown;
    size_t i = 0;
    while (i < text.size() && i < most)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const size_t length = Utf8Length(text, i);
        // Escapes one byte and moves on by one. The remaining bytes of an invisible character are
        // then stray continuation bytes and get escaped on the next rounds. Tabs and line breaks
        // are escaped too, so the result stays on one line.
        if (length == 0 || c < 0x20 || c == 0x7f || Invisible(text, i, length))
        {
            static const char kHex[] = "0123456789abcdef";
            shown += std::string("\\x") + kHex[c >> 4] + kHex[c & 15];
            ++i;
            continue;
        }
        // Copies whole characters, so the cut does not split a letter; the text taken may pass
        // `most` by up to three bytes.
        shown.append(text, i, length);
        i += length;
    }
    return i < text.size() ? shown + "..." : shown;
}

// Set by the signal handler and consumed by HostSignalGuard::Poll. This is the type a handler may
// write portably. Being flags and not counters, several equal signals between two polls become one
// command.
volatile std::sig_atomic_t s_PauseSignalled = 0;
volatile std::sig_atomic_t s_ResumeSignalled = 0;
volatile std::sig_atomic_t s_QuitSignalled = 0;

// How long a frame may run on after a quit signal before the process ends without cleaning up.
const unsigned kQuitGraceSeconds = 5;

// The host takes a quit between frames; a frame that never finishes must not keep the process alive.
void EndWithoutCleanUp()
{
    static const char kMessage[] = "velto-player: the frame did not finish after the quit signal; exiting without clean-up\n";
    // write and _exit may be called from a signal handler; stdio and exit may not, since the
    // interrupted frame could be holding their locks.
    ssize_t ignored = write(STDERR_FILENO, kMessage, sizeof(kMessage) - 1);
    (void)ignored;
    _exit(1);
}

// Runs in signal context, so it does no more than set flags, start the alarm or end the process.
// SIGINT, SIGTERM and SIGHUP reach the last two branches; SIGPIPE is ignored by the guard and does
// not arrive here.
void OnSignal(int signal)
{
    if (signal == SIGUSR1)
        s_PauseSignalled = 1;
    else if (signal == SIGUSR2)
        s_ResumeSignalled = 1;
    else if (signal == SIGALRM)
        EndWithoutCleanUp();
    else if (s_QuitSignalled)
        EndWithoutCleanUp();  // a second quit while the first still waits for the frame to end
    else
    {
        s_QuitSignalled = 1;
        // Starts the grace period. Poll cancels it when the frame ends in time; otherwise SIGALRM
        // comes back to this handler and ends the process.
        alarm(kQuitGraceSeconds);
    }
}

// The positions here index the guard's saved actions as well, so a new signal also needs a larger
// kSignalCount.
const int kHandledSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM};
const int kHandledSignalCount = sizeof(kHandledSignals) / sizeof(kHandledSignals[0]);
} // namespace

// The whole trimmed text has to equal a table word, case included: "pause now" and "Pause" both
// fail. On false the output is left as it was.
bool ParseHostCommand(const std::string& text, HostCommand& command)
{
    const std::string word = Trim(text);
    for (const CommandName& entry : kCommands)
        if (word == entry.name)
        {
            command = entry.command;
            return true;
        }
    return false;
}

// Life-cycle commands take their names from the table, the rest from the switch. The result is a
// string literal, so the caller need not keep or free it.
const char* HostCommandName(HostCommand command)
{
    for (const CommandName& entry : kCommands)
        if (entry.command == command)
            return entry.name;
    switch (command)
    {
    case kHostTap: return "tap";
    case kHostTouchDown: return "touch down";
    case kHostTouchMove: return "touch move";
    case kHostTouchUp: return "touch up";
    case kHostKeyDown: return "key down";
    case kHostKeyUp: return "key up";
    case kHostAccel: return "accel";
    case kHostGameCenterAuth: return "gc auth";
    case kHostStoreBuy: return "store buy";
    case kHostStoreLoad: return "store load";
    case kHostStoreSheet: return "store sheet";
    case kHostScreenshot: return "screenshot";
    case kHostConnectDisplay: return "connect-display";
    case kHostDisconnectDisplay: return "disconnect-display";
    case kHostPush: return "push";
    case kHostLocalNotification: return "local-notification";
    case kHostDeviceToken: return "device-token";
    case kHostRegisterError: return "register-error";
    case kHostOpenURL: return "open-url";
    case kHostText: return "text";
    case kHostOrient: return "orient";
    case kHostAd: return "ad";
    case kHostAudioRouteChange: return "audio-route-change";
    case kHostLoadLevel: return "level";
    case kHostStats: return "stats";
    case kHostAuthorize: return "authorize";
    case kHostTapObject: return "tap object";
    case kHostLocate: return "locate";
    case kHostGyro: return "gyro";
    case kHostLocation: return "location";
    case kHostHeading: return "heading";
    case kHostMark: return "mark";
    default: return "?";
    }
}

namespace
{
bool ParsePoint(std::istringstream& words, ScriptedCommand& command)
{
    // Takes exactly two words. The end pointers must reach the terminator, which turns down
    // "10px", and isfinite turns down "nan" and "inf", which strtof itself accepts. The upper
    // bounds need the view's size and are left to CheckScriptedPoints.
    std::string x, y, rest;
    if (!(words >> x >> y) || (words >> rest))
        return false;
    char* endX = nullptr;
    char* endY = nullptr;
    command.x = std::strtof(x.c_str(), &endX);
    command.y = std::strtof(y.c_str(), &endY);
    return *endX == '\0' && *endY == '\0' && std::isfinite(command.x) && std::isfinite(command.y) &&
           command.x >= 0.0f && command.y >= 0.0f;
}

// The rest of the words as at most `most` finite numbers into `values`: their count, -1 for anything else.
int ParseSensorValues(std::istringstream& words, int most, float* values)
{
    std::string word;
    int count = 0;
    while (words >> word)
    {
        char* end = nullptr;
        // Tested before the store, so a surplus word cannot write past the end of the caller's
        // array.
        if (count == most)
            return -1;
        values[count] = std::strtof(word.c_str(), &end);
        if (*end != '\0' || !std::isfinite(values[count]))
            return -1;
        ++count;
    }
    return count;
}

// The rest of the line, without surrounding blanks.
std::string RestOfLine(std::istringstream& words)
{
    std::string rest;
    std::getline(words, rest);
    return Trim(rest);
}

// Consumes the word it finds, so it serves as the last check on a line and not as a peek.
bool NothingMore(std::istringstream& words)
{
    std::string rest;
    return !(words >> rest);
}

// A whole number in [least, most], and nothing after it.
bool ReadNumber(std::istringstream& words, long least, long most, int& value)
{
    std::string text;
    if (!(words >> text) || !NothingMore(words))
        return false;
    char* end = nullptr;
    // strtol saturates on overflow, so a far too long number comes out above a bound such as a
    // level's 100000 and is refused by the range test, with no need for errno.
    const long n = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || n < least || n > most)
        return false;
    value = int(n);
    return true;
}

// Each reader takes the words after the command's first one; false for anything else, out-of-range values
// and unknown key names included.
bool ReadGyro(std::istringstream& words, ScriptedCommand& command, std::string&)
{
    // The position in this list is the value stored in the command's key, so the order is part of
    // the meaning.
    static const char* const kReadings[] = {"rate", "unbiased", "user", "gravity", "attitude"};
    std::string reading;
    words >> reading;
    command.command = kHostGyro;
    for (int k = 0; k < 5; ++k)
        if (reading == kReadings[k])
        {
            command.key = k;
            // An attitude has four components, the other readings three; both fewer and more are
            // refused. "gyro attitude 0 0 0 1" gives key 4 and four values.
            const int count = k == 4 ? 4 : 3;
            return ParseSensorValues(words, count, command.values) == count;
        }
    return false;
}

bool ReadLocation(std::istringstream& words, ScriptedCommand& command, std::string&)
{
    command.command = kHostLocation;
    // Latitude and longitude are required, the other three optional. The -1 for a malformed word
    // falls below 2 and is refused by the same test.
    return ParseSensorValues(words, 5, command.values) >= 2;
}

bool ReadHeading(std::istringstream& words, ScriptedCommand& command, std::string&)
{
    // Both headings, then the raw field whole or not at all.
    command.command = kHostHeading;
    const int count = ParseSensorValues(words, 5, command.values);
    // Three or four values would be a partial raw field, so they are refused along with the -1 for
    // malformed words.
    return count == 2 || count == 5;
}

bool ReadAccel(std::istringstream& words, ScriptedCommand& command, std::string&)
{
    command.command = kHostAccel;
    std::string x, y, z;
    // Unlike a view point, a reading may be negative, so ParsePoint cannot be used here.
    if (!(words >> x >> y >> z) || !NothingMore(words))
        return false;
    char* ends[3] = {};
    command.x = std::strtof(x.c_str(), &ends[0]);
    command.y = std::strtof(y.c_str(), &ends[1]);
    command.z = std::strtof(z.c_str(), &ends[2]);
    return *ends[0] == '\0' && *ends[1] == '\0' && *ends[2] == '\0' && std::isfinite(command.x) &&
           std::isfinite(command.y) && std::isfinite(command.z);
}

bool ReadGameCenter(std::istringstream& words, ScriptedCommand& command, std::string&)
{
    command.command = kHostGameCenterAuth;
    std::string what, outcome;
    // Both words are read before either is compared, so a missing outcome fails in the same way as
    // a wrong one. The key carries the result: 1 for ok, 0 for fail.
    if (!(words >> what >> outcome) || !NothingMore(words) || what != "auth" || (outcome != "ok" && outcome != "fail"))
        return false;
    command.key = outcome == "ok" ? 1 : 0;
    return true;
}

bool ReadStore(std::istringstream& words, ScriptedCommand& command, std::string&)
{
    std::string what, outcome;
    if (!(words >> what >> outcome) || !NothingMore(words))
        return false;
    // Sheets and catalogue loads know two outcomes, a purchase four. "store load cancel" therefore
    // passes this test by, finds no "buy" below and is refused.
    if ((what == "sheet" || what == "load") && (outcome == "ok" || outcome == "fail"))
    {
        command.command = what == "sheet" ? kHostStoreSheet : kHostStoreLoad;
        command.key = outcome == "ok" ? 1 : 0;
        return true;
    }
    const std::pair<const char*, services::StorePurchaseOutcome> outcomes[] = {
        {"ok", services::kStorePurchaseSucceeds},
        {"cancel", services::kStorePurchaseIsCancelled},
        {"fail", services::kStorePurchaseFails},
        {"defer", services::kStorePurchaseIsDeferred},
    };
    command.command = kHostStoreBuy;
    for (const auto& [word, value] : outcomes)
        if (what == "buy" && outcome == word)
        {
            // For a purchase the key holds the store's own outcome value, not the 1 or 0 used for
            // sheets and loads.
            command.key = value;
            return true;
        }
    return false;
}

// A file name as one word, or in double quotes when it holds blanks ("my shots/a.png"); a quoted one holds no
// quote itself.
bool ReadFileName(std::istringstream& words, std::string& path, std::string& why)
{
    // Blanks are skipped by hand because peek, unlike >>, would see them and miss the quote.
    words >> std::ws;
    if (words.peek() != '"')
        return static_cast<bool>(words >> path);
    words.get();
    // getline sets end-of-stream just when it runs out before finding the delimiter, so eof here
    // means that the closing quote is missing, even if some text was read.
    if (!std::getline(words, path, '"') || words.eof())
    {
        why = "the file name's opening quote has no closing one";
        return false;
    }
    if (path.empty())
    {
        why = "the quoted file name is empty";
        return false;
    }
    // Catches a name such as \"a\"b.png, where text is glued to the closing quote and would
    // otherwise be taken for the factor.
    const int next = words.peek();
    if (next != std::char_traits<char>::eof() && next != ' ' && next != '\t')
    {
        why = "the quoted file name runs on after its closing quote";
        return false;
    }
    return true;
}

bool ReadScreenshot(std::istringstream& words, ScriptedCommand& command, std::string& why)
{
    command.command = kHostScreenshot;
    std::string factor;
    // The factor is optional: when no word follows, the extraction fails, factor stays empty and
    // the condition does not refuse the line. A third word does.
    if (!ReadFileName(words, command.path, why) || (words >> factor && !NothingMore(words)))
        return false;
    if (factor.empty())
        return true;
    if (factor == "views")
    {
        // The request for the shell's views travels in the text, while a numeric factor travels in
        // the key.
        command.text = factor;
        return true;
    }
    // Each step of the factor renders the scene n x n times; beyond 8 the image is too big to hold.
    char* end = nullptr;
    const long n = std::strtol(factor.c_str(), &end, 10);
    command.key = int(n);
    // A word with trailing letters such as "2x" stops strtol early and is refused together with
    // numbers out of range.
    if (*end != '\0' || n < 0 || n > kMaxScreenshotFactor)
    {
        why = "the screenshot factor is a whole number from 0 to " + std::to_string(kMaxScreenshotFactor) +
              " or 'views', not '" + factor + "'";
        return false;
    }
    return true;
}

// One reader serves both commands: connecting takes two numbers, a width and a height, and
// disconnecting takes one screen number.
template <bool kConnect> bool ReadDisplay(std::istringstream& words, ScriptedCommand& command, std::string&)
{
    command.command = kConnect ? kHostConnectDisplay : kHostDisconnectDisplay;
    std::string a, b;
    if (!(words >> a) || (kConnect && !(words >> b)) || !NothingMore(words))
        return false;
    char* endA = nullptr;
    char* endB = nullptr;
    const long first = std::strtol(a.c_str(), &endA, 10);
    // When disconnecting, the unused second number is set to 1 so that it passes the shared range
    // test.
    const long second = kConnect ? std::strtol(b.c_str(), &endB, 10) : 1;
    // Sizes a display could have; screen 0 is the main one and cannot go.
    if (*endA != '\0' || (kConnect && *endB != '\0') || first < 1 || second < 1 || first > 16384 || second > 16384)
        return false;
    if (kConnect)
    {
        // The size travels in the fields that otherwise hold a point, and a screen number travels
        // in the key.
        command.x = float(first);
        command.y = float(second);
    }
    else
        command.key = int(first);
    return true;
}

bool ReadAd(std::istringstream& words, ScriptedCommand& command, std::string&)
{
    command.command = kHostAd;
    // The text is kept whole for whoever carries out the command; the split below just checks it.
    command.text = RestOfLine(words);
    if (command.text == "click")
        return true;
    std::istringstream split(command.text);
    std::string kind, outcome, network, rest;
    // A fourth word lands in rest and makes the line invalid. A missing network leaves its string
    // empty, which is accepted as no particular network.
    split >> kind >> outcome >> network >> rest;
    const bool networkKnown = network.empty() || network == "native" || network == "plugin" || network == "platform";
    return (kind == "banner" || kind == "interstitial") && (outcome == "load" || outcome == "fail") && networkKnown &&
           rest.empty();
}

bool ReadLevel(std::istringstream& words, ScriptedCommand& command, std::string&)
{
    // The player checks the index against the build's levels when it loads.
    command.command = kHostLoadLevel;
    return ReadNumber(words, 0, 100000, command.key);
}

bool ReadAuthorize(std::istringstream& words, ScriptedCommand& command, std::string&)
{
    command.command = kHostAuthorize;
    // The upper bound is the largest 32-bit int. The reader does not judge whether the mode itself
    // makes sense.
    return ReadNumber(words, 0, 0x7fffffff, command.key);
}

// A command of one word.
template <HostCommand kCommand> bool ReadWord(std::istringstream& words, ScriptedCommand& command, std::string&)
{
    command.command = kCommand;
    // Nothing but the verb is allowed, so "stats now" is refused and the error lists the form.
    return NothingMore(words);
}

// A command whose rest of the line is its text; only a registration error may come without one.
template <HostCommand kCommand> bool ReadPayload(std::istringstream& words, ScriptedCommand& command, std::string&)
{
    command.command = kCommand;
    command.text = RestOfLine(words);
    if (kCommand == kHostDeviceToken)
    {
        // Pairs of hex digits, decoded into the token's bytes.
        const std::string hex = command.text;
        // Checked in full before decoding, so stoi below cannot meet a pair it would throw on.
        if (hex.empty() || hex.size() % 2 != 0 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return false;
        command.text.clear();
        // Each pair becomes one byte: "0aff" gives the two bytes 0x0a and 0xff. The token can hold
        // zero bytes, so it has to be handled by its size and not as a C string.
        for (size_t i = 0; i < hex.size(); i += 2)
            command.text += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    // The payload's JSON is read when it is delivered, where a damaged one is logged and dropped.
    return kCommand == kHostRegisterError || !command.text.empty();
}

} // namespace

// Numbers run from 1 to 4, so 0 is free to mean none. ReadOrient compares its word with these
// names, which keeps reading and printing in step.
const char* OrientationName(int orientation)
{
    static const char* const kOrientations[] = {"portrait", "upside-down", "landscape-left", "landscape-right"};
    return orientation >= 1 && orientation <= 4 ? kOrientations[orientation - 1] : "no orientation";
}

namespace
{
bool ReadOrient(std::istringstream& words, ScriptedCommand& command, std::string& why)
{
    command.command = kHostOrient;
    std::string which;
    if (!(words >> which) || !NothingMore(words))
        return false;
    // The key has to arrive as 0, since it stays so when no name matches and that is what the test
    // below looks for.
    for (int i = 1; i <= 4; ++i)
        if (which == OrientationName(i))
            command.key = i;
    if (command.key == 0)
        why = "no orientation '" + which + "' (portrait, upside-down, landscape-left, landscape-right)";
    return command.key != 0;
}

bool ReadText(std::istringstream& words, ScriptedCommand& command, std::string&)
{
    command.command = kHostText;
    const std::string rest = RestOfLine(words);
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    // Empty quotes pass and give an empty text.
    if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"')
        return false;
    // Just the outer quotes are removed; quotes within the text stay, and there are no escapes.
    command.text = rest.substr(1, rest.size() - 2);
    return true;
}

bool ReadLocate(std::istringstream& words, ScriptedCommand& command, std::string&)
{
    command.command = kHostLocate;
    command.text = RestOfLine(words);
    // The path is the rest of the line, so object names may hold blanks. Its length is limited to
    // 256 bytes, as for a tap on an object.
    return !command.text.empty() && command.text.size() <= 256;
}

bool ReadTap(std::istringstream& words, ScriptedCommand& command, std::string&)
{
    command.command = kHostTap;
    const std::string rest = RestOfLine(words);
    // The trailing blank is part of the prefix. A bare "tap object" thus goes on to the point
    // parser, which refuses it because it is not two numbers.
    if (rest.compare(0, 7, "object ") == 0)
    {
        command.command = kHostTapObject;
        command.text = Trim(rest.substr(7));
        return !command.text.empty() && command.text.size() <= 256;
    }
    // The rest of the line was already taken from the first stream, so the point is parsed from a
    // new one.
    std::istringstream point(rest);
    return ParsePoint(point, command);
}

bool ReadTouch(std::istringstream& words, ScriptedCommand& command, std::string& why)
{
    std::string phase, finger;
    words >> phase;
    if (phase == "down")
        command.command = kHostTouchDown;
    else if (phase == "move")
        command.command = kHostTouchMove;
    else if (phase == "up")
        command.command = kHostTouchUp;
    else
        return false;
    if (!(words >> finger))
        return false;
    // A single digit is required, which also bounds the shift in ParseControlScript's finger mask.
    // "10" is refused with a reason, while a missing finger falls back to the list of forms.
    if (finger.size() != 1 || finger[0] < '0' || finger[0] > '9')
    {
        why = "no finger '" + finger + "' (fingers are 0 to 9)";
        return false;
    }
    command.finger = finger[0] - '0';
    return ParsePoint(words, command);
}

bool ReadKey(std::istringstream& words, ScriptedCommand& command, std::string& why)
{
    std::string phase;
    words >> phase;
    if (phase != "down" && phase != "up")
        return false;
    command.command = phase == "down" ? kHostKeyDown : kHostKeyUp;
    // The name is the rest of the line and not a word, because key names such as "left ctrl" hold
    // blanks.
    const std::string name = RestOfLine(words);
    command.key = StringToKey(name);
    // A missing name sets no reason, so the caller answers with the expected form instead of
    // complaining about an empty key name.
    if (command.key == 0 && !name.empty())
        why = "no key named '" + name + "' in the key-name table ('space', 'a', 'left ctrl', ...)";
    return command.key != 0;
}

// The control script's commands beyond the life-cycle words: the parser reads a line with the reader of the
// first form whose first word it starts with, and --help lists every form, so that neither can name a command
// the other lacks.
const ScriptCommandForm kScriptCommandForms[] = {
    {"tap", "tap X Y", "a finger that begins and ends at the view point (X, Y)", &ReadTap},
    {"tap", "tap object PATH", "a tap where the active object PATH is on the screen", &ReadTap},
    {"touch", "touch down|move|up F X Y", "finger F (0 to 9) lands, moves or lifts at (X, Y)", &ReadTouch},
    {"key", "key down|up NAME", "a key of the key-name table ('space', 'a', 'left ctrl')", &ReadKey},
    {"accel", "accel X Y Z", "an accelerometer reading in g, in the device's frame", &ReadAccel},
    {"gyro", "gyro rate|unbiased|user|gravity X Y Z", "a gyroscope or device-motion sample", &ReadGyro},
    {"gyro", "gyro attitude X Y Z W", "the device-motion attitude", &ReadGyro},
    {"location", "location LAT LON [ALT [HACC [VACC]]]", "a location report", &ReadLocation},
    {"heading", "heading MAGNETIC TRUE [X Y Z]", "a compass report in degrees (and the raw field)", &ReadHeading},
    {"text", "text \"WORDS\"", "words typed into the open on-screen keyboard", &ReadText},
    {"orient", "orient portrait|upside-down|landscape-left|landscape-right", "the device turns", &ReadOrient},
    {"screenshot", "screenshot FILE [N|views]",
     "the next presented frame as a PNG (N times larger, or with the shell's views); \"FILE\" may hold blanks",
     &ReadScreenshot},
    {"locate", "locate PATH", "logs where the object PATH is on the screen", &ReadLocate},
    {"gc", "gc auth ok|fail", "the outcome of the next Game Center sign-in", &ReadGameCenter},
    {"store", "store buy ok|cancel|fail|defer", "the outcome of the next store purchase", &ReadStore},
    {"store", "store load ok|fail", "the outcome of the next catalogue load", &ReadStore},
    {"store", "store sheet ok|fail", "whether the store's product sheets load", &ReadStore},
    {"ad", "ad banner|interstitial load|fail [NETWORK]",
     "the ad network (native, plugin, platform) loads or fails its banner or interstitial", &ReadAd},
    {"ad", "ad click", "a click on the loaded banner, or the end of its action", &ReadAd},
    {"push", "push JSON", "a remote notification arrives", &ReadPayload<kHostPush>},
    {"local-notification", "local-notification JSON", "a local notification arrives",
     &ReadPayload<kHostLocalNotification>},
    {"device-token", "device-token HEX", "the push registration succeeds with this token",
     &ReadPayload<kHostDeviceToken>},
    {"register-error", "register-error [TEXT]", "the push registration fails", &ReadPayload<kHostRegisterError>},
    {"open-url", "open-url URL", "the application is asked to open a URL", &ReadPayload<kHostOpenURL>},
    {"connect-display", "connect-display W H", "an external screen of W x H pixels is connected", &ReadDisplay<true>},
    {"disconnect-display", "disconnect-display N", "external screen N goes", &ReadDisplay<false>},
    {"audio-route-change", "audio-route-change", "the audio route changes", &ReadWord<kHostAudioRouteChange>},
    {"level", "level N", "the level of build index N replaces the loaded one", &ReadLevel},
    {"stats", "stats", "logs the draw calls and triangles of the tick's frame", &ReadWord<kHostStats>},
    {"mark", "mark", "logs the process's CPU time and the clock as the tick begins", &ReadWord<kHostMark>},
    {"authorize", "authorize MODE", "the content asks for authorization of MODE (1 camera, 2 microphone, 3 both)",
     &ReadAuthorize},
};

// False with `why` when the words are no command: an unknown first word, or the reader's reason, or else the
// forms the first word has.
bool ParseInputCommand(const std::string& text, ScriptedCommand& command, std::string& why)
{
    std::istringstream words(text);
    std::string verb;
    words >> verb;
    // Rows with the same verb share one reader, so the first matching row settles the outcome and
    // the loop does not go on to the others.
    for (const ScriptCommandForm& form : kScriptCommandForms)
        if (verb == form.verb)
        {
            if (form.read(words, command, why))
                return true;
            // A reader that knows what is wrong has the last word; the general list of forms is
            // just for those that gave no reason.
            if (!why.empty())
                return false;
            // Collects the verb's alternatives, for instance 'tap X Y' or 'tap object PATH'.
            std::string forms;
            for (const ScriptCommandForm& other : kScriptCommandForms)
                if (verb == other.verb)
                    forms += std::string(forms.empty() ? "'" : " or '") + other.form + "'";
            why = "expected " + forms;
            return false;
        }
    // The caller has already tried the whole text as a life-cycle word. If the verb alone is one,
    // extra words must follow it, as in "pause now", and the message can say so.
    HostCommand lifeCycle;
    if (ParseHostCommand(verb, lifeCycle))
        why = "'" + verb + "' takes nothing after it";
    else
        why = "no command '" + verb + "' (velto-player --help lists the script's commands)";
    return false;
}
} // namespace

// Both spellings of a command are listed, in table order.
std::vector<std::string> LifeCycleCommandWords()
{
    std::vector<std::string> words;
    for (const CommandName& entry : kCommands)
        words.push_back(entry.name);
    return words;
}

std::vector<ScriptCommandForm> ScriptCommandForms()
{
    return std::vector<ScriptCommandForm>(std::begin(kScriptCommandForms), std::end(kScriptCommandForms));
}

// Stops at the first bad line with its number in the error. Commands from the lines before it have
// been appended by then, so a caller must not run the list after a false.
bool ParseControlScript(const std::string& text, std::vector<ScriptedCommand>& commands, std::string& error)
{
    // A text editor's UTF-8 byte-order mark is no part of the first tick.
    std::istringstream lines(text.compare(0, 3, "\xef\xbb\xbf") == 0 ? text.substr(3) : text);
    std::string line;
    int lineNumber = 0;
    // Last tick and finger mask carry over from line to line: ticks may repeat but not go back,
    // and each touch is checked against the fingers then down.
    int lastTick = 0;
    unsigned fingersDown = 0;
    while (std::getline(lines, line))
    {
        ++lineNumber;
        // Checked before the line is trimmed, so surrounding blanks count towards the limit, and a
        // huge line is not echoed in the message.
        if (line.size() > kMaxScriptLineBytes)
        {
            error = "line " + std::to_string(lineNumber) + " is longer than " + std::to_string(kMaxScriptLineBytes) +
                    " bytes";
            return false;
        }
        const std::string content = Trim(line);
        // A '#' starts a comment just at the beginning of a line. Blank and comment lines still
        // count, so the reported numbers match an editor's.
        if (content.empty() || content[0] == '#')
            continue;
        // If there is no blank, this is npos, and the substring below takes the whole content as
        // the tick.
        const size_t blank = content.find_first_of(" \t");
        const std::string tickText = content.substr(0, blank);
        char* end = nullptr;
        const long tick = std::strtol(tickText.c_str(), &end, 10);
        // Starts out as quit with zeroed fields. The readers overwrite the command and fill just
        // the fields they need, and some of them rely on the zeros.
        ScriptedCommand command{0, kHostQuit, 0, 0.0f, 0.0f, 0.0f, 0, 0, {}};
        command.line = lineNumber;
        const bool tickOk = !tickText.empty() && *end == '\0' && tick >= 0 && tick <= kMaxScriptTick;
        std::string why;
        // An empty `why` is the sign of success in this chain, so each failing path has to set it.
        // Life-cycle words are tried first; ParseInputCommand fills in a reason whenever it
        // returns false.
        if (!tickOk)
            why = "the tick '" + Shown(tickText, 32) + "' is not a whole number from 0 to " +
                  std::to_string(kMaxScriptTick);
        else if (blank == std::string::npos)
            why = "expected 'TICK COMMAND', and no command follows the tick";
        else if (!ParseHostCommand(content.substr(blank), command.command))
            ParseInputCommand(content.substr(blank), command, why);
        if (!why.empty())
        {
            error = "line " + std::to_string(lineNumber) + ": " + Shown(why) + ", in '" + Shown(content, 160) + "'";
            return false;
        }
        if (command.command == kHostTouchDown || command.command == kHostTouchMove || command.command == kHostTouchUp)
        {
            // Bit n is set while finger n is down. Landing needs the bit clear, moving and lifting
            // need it set, so equality of the two flags is the error: moving finger 0 with an
            // empty mask compares false with false and is refused.
            const bool down = (fingersDown >> command.finger) & 1u;
            if (down == (command.command == kHostTouchDown))
            {
                error = "line " + std::to_string(lineNumber) + ": finger " + std::to_string(command.finger) +
                        (down ? " is already down" : " is not down") + " in '" + content + "'";
                return false;
            }
            if (command.command == kHostTouchDown)
                fingersDown |= 1u << command.finger;
            else if (command.command == kHostTouchUp)
                fingersDown &= ~(1u << command.finger);
        }
        // Just a step backwards is refused. Several commands may share a tick, and they keep the
        // order of the file.
        if (tick < lastTick)
        {
            error = "line " + std::to_string(lineNumber) + ": tick " + tickText + " comes before tick " +
                    std::to_string(lastTick);
            return false;
        }
        lastTick = static_cast<int>(tick);
        command.tick = lastTick;
        commands.push_back(command);
    }
    return true;
}

// False means that the path is no pipe or did not open, and the caller then tries it as a plain
// file. Once the pipe is open the answer is true, even if reading broke off or brought nothing.
bool ReadNamedPipe(const std::string& path, const char* what, size_t most, std::string& text)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0 || !S_ISFIFO(status.st_mode))
        return false;
    // Opened without waiting, and read on this one descriptor: a second open would wait for a writer that may
    // have come and gone already.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    pollfd ready = {fd, POLLIN, 0};
    // A writer that is there already, or comes at once, gives no line.
    if (poll(&ready, 1, 200) == 0)
        std::fprintf(stderr, "velto-player: waiting for a writer on the pipe '%s' (%s)\n", path.c_str(), what);
    std::string read;
    char chunk[4096];
    while (read.size() <= most)
    {
        // Data, or the hang-up of a writer that has come and gone; nothing before the first writer.
        if (poll(&ready, 1, -1) < 0 && errno != EINTR)
            break;
        // Reads at most one byte more than `most`. That extra byte lets the caller tell a text of
        // exactly the limit from one that is too long, without draining an endless writer.
        const ssize_t got = ::read(fd, chunk, std::min(sizeof(chunk), most + 1 - read.size()));
        if (got > 0)
            read.append(chunk, size_t(got));
        else if (got == 0 || (errno != EAGAIN && errno != EINTR))
            break;
    }
    close(fd);
    text = read;
    return true;
}

bool LoadControlScript(const std::string& path, std::vector<ScriptedCommand>& commands, std::string& error)
{
    // A folder opens as an empty stream: it would pass for an empty script.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored))
    {
        error = "the control script '" + path + "' is a folder";
        return false;
    }
    std::string text;
    // A pipe is tried first because opening it as an ordinary file stream would block until a
    // writer appears.
    if (!ReadNamedPipe(path, "--script", size_t(kMaxScriptBytes), text))
    {
        std::ifstream file(path, std::ios::binary);
        if (!file)
        {
            error = "cannot open the control script '" + path + "': " + std::strerror(errno);
            return false;
        }
        // One byte beyond the limit is requested for the same reason as with the pipe, and the
        // buffer then shrinks to what was really read. A huge file is not loaded in full.
        text.assign(static_cast<size_t>(kMaxScriptBytes) + 1, '\0');
        file.read(&text[0], kMaxScriptBytes + 1);
        text.resize(static_cast<size_t>(file.gcount()));
    }
    if (text.size() > size_t(kMaxScriptBytes))
    {
        error = "the control script '" + path + "' is larger than 1 MiB";
        return false;
    }
    if (!ParseControlScript(text, commands, error))
    {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// Fixes a relative path to the working folder of this moment, so a later change of folder does not
// move the file. In /work, "shots/../a.png" becomes "/work/a.png". Empty and absolute paths, and
// those that cannot be resolved, come back unchanged.
std::string ScreenshotPathFromWorkingFolder(const std::string& path)
{
    if (path.empty() || path[0] == '/')
        return path;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

// Counts `last` up until a free name turns up and leaves it there, so the next call goes on from
// that number and does not test the earlier ones again. Starting at 0 with file 1 present gives
// velto-screenshot-2.png. The search gives up at a million.
std::string NextWindowScreenshotPath(const std::string& folder, int& last)
{
    std::string path;
    std::error_code ignored;
    do
    {
        const std::string name = "velto-screenshot-" + std::to_string(++last) + ".png";
        path = ScreenshotPathFromWorkingFolder(folder.empty() ? name : (std::filesystem::path(folder) / name).string());
    } while (std::filesystem::exists(path, ignored) && last < 1000000);
    return path;
}

bool CheckScriptedPoints(const std::vector<ScriptedCommand>& commands, int width, int height, std::string& error)
{
    for (const ScriptedCommand& command : commands)
    {
        const bool hasPoint = command.command == kHostTap || command.command == kHostTouchDown ||
                              command.command == kHostTouchMove || command.command == kHostTouchUp;
        // A point exactly on the right or bottom edge is accepted; negative ones were refused when
        // the script was parsed.
        if (hasPoint && (command.x > static_cast<float>(width) || command.y > static_cast<float>(height)))
        {
            error = "line " + std::to_string(command.line) + ": the point lies outside the " + std::to_string(width) +
                    "x" + std::to_string(height) + " view";
            return false;
        }
        // The view may turn, so its longer side counts; a factor of 0 or 1 takes the view's own size.
        const long factor = command.command == kHostScreenshot ? std::max(command.key, 1) : 1;
        if (factor * std::max(width, height) > kMaxScreenshotSide)
        {
            error = "line " + std::to_string(command.line) + ": a screenshot of the " + std::to_string(width) + "x" +
                    std::to_string(height) + " view at factor " + std::to_string(factor) + " would be " +
                    std::to_string(factor * width) + "x" + std::to_string(factor * height) +
                    " pixels, more than the " + std::to_string(kMaxScreenshotSide) + " pixels on a side the device renders";
            return false;
        }
    }
    return true;
}

void CommandLineReader::Poll(std::vector<HostCommand>& commands, std::vector<std::string>& unknown,
                             std::vector<std::string>& refused)
{
    // A stream that never pauses (`yes quit`, /dev/zero) must not hold the tick: at most this much a tick.
    const size_t kMostBytesPerPoll = 8 * 1024;
    size_t taken = 0;
    // A quit ends the reading for this tick: the run ends at once.
    while (!m_Closed && m_Fd >= 0 && taken < kMostBytesPerPoll && (commands.empty() || commands.back() != kHostQuit))
    {
        pollfd request = {m_Fd, POLLIN, 0};
        // The zero timeout makes this a pure check, so a tick does not wait for input. A hang-up
        // counts as ready, because read is what reports the end of the stream.
        if (poll(&request, 1, 0) <= 0 || (request.revents & (POLLIN | POLLHUP)) == 0)
            break;
        char buffer[1024];
        const ssize_t count = read(m_Fd, buffer, sizeof(buffer));
        // End of stream and read errors both close the reader for good; later polls return without
        // touching the descriptor.
        if (count <= 0)
        {
            m_Closed = true;
            break;
        }
        taken += size_t(count);
        TakeBytes(buffer, size_t(count), commands, unknown, refused);
    }
}

// Cuts the stream into lines. A line may be spread over several calls, so the unfinished part and
// the overlong state live in members.
void CommandLineReader::TakeBytes(const char* bytes, size_t count, std::vector<HostCommand>& commands,
                                  std::vector<std::string>& unknown, std::vector<std::string>& refused)
{
    for (size_t i = 0; i < count && !m_Closed; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == '\n')
        {
            // The newline of an overlong line ends the skipping but runs nothing, so the tail of
            // such a line is not taken for a command.
            if (!m_Overlong)
                TakeLine(commands, unknown);
            m_Pending.clear();
            m_Overlong = false;
            continue;
        }
        if (m_Overlong)
            continue;
        // Letters beyond ASCII are text; other control bytes mean the stream is no command text at all.
        if ((c < 0x20 && c != '\t' && c != '\r') || c == 0x7f)
        {
            refused.push_back("standard input holds a byte (" + std::to_string(int(c)) +
                              ") that is no text; standard input is read no more");
            // Ends the reading for good and drops the half-read line, so no fragment of binary
            // data is run as a command.
            m_Closed = true;
            m_Pending.clear();
            return;
        }
        // Tested before the byte is added, so a line of exactly the limit still passes and the
        // pending text cannot grow beyond it.
        if (m_Pending.size() == kMaxScriptLineBytes)
        {
            refused.push_back("a line of standard input is longer than " + std::to_string(kMaxScriptLineBytes) +
                              " bytes (it begins '" + Shown(m_Pending, 32) + "'); the line is skipped");
            m_Overlong = true;
            m_Pending.clear();
            continue;
        }
        m_Pending += char(c);
    }
}

// Blank lines are ignored. An unknown line is made printable and shortened before it is passed on,
// since it comes unfiltered from the input.
void CommandLineReader::TakeLine(std::vector<HostCommand>& commands, std::vector<std::string>& unknown)
{
    const std::string line = Trim(m_Pending);
    HostCommand command;
    if (line.empty())
        return;
    if (ParseHostCommand(line, command))
        commands.push_back(command);
    else
        unknown.push_back(Shown(line, 160));
}

static_assert(kHandledSignalCount == HostSignalGuard::kSignalCount, "one saved action per handled signal");

HostSignalGuard::HostSignalGuard() : m_Saved()
{
    // Cleared before the handlers are installed, so that a signal arriving during the set-up is
    // kept while leftovers of an earlier guard are not.
    s_PauseSignalled = 0;
    s_ResumeSignalled = 0;
    s_QuitSignalled = 0;
    for (int i = 0; i < kHandledSignalCount; ++i)
    {
        // Zeroed, so SA_RESTART is not set: a blocking poll returns with EINTR when a signal
        // arrives, which the pipe reader allows for.
        struct sigaction action = {};
        // A closed output pipe must not end the player.
        action.sa_handler = kHandledSignals[i] == SIGPIPE ? SIG_IGN : &OnSignal;
        sigemptyset(&action.sa_mask);
        sigaction(kHandledSignals[i], &action, &m_Saved[i]);
        // A hang-up the player was started to outlive (nohup) stays ignored.
        if (kHandledSignals[i] == SIGHUP && m_Saved[i].sa_handler == SIG_IGN)
            sigaction(SIGHUP, &m_Saved[i], nullptr);
    }
}

HostSignalGuard::~HostSignalGuard()
{
    // Cancelled first, because an alarm that goes off after the old action is back would by
    // default kill the process during its clean-up.
    alarm(0);
    for (int i = 0; i < kHandledSignalCount; ++i)
        sigaction(kHandledSignals[i], &m_Saved[i], nullptr);
}

// Call this between frames. Commands come out as pause, resume, quit whatever order the signals
// had, so a pause and a resume within one frame leave the player running.
void HostSignalGuard::Poll(std::vector<HostCommand>& commands)
{
    if (s_PauseSignalled)
    {
        // Lowered before the command is queued; a signal arriving after this line raises the flag
        // again for the next poll.
        s_PauseSignalled = 0;
        commands.push_back(kHostPause);
    }
    if (s_ResumeSignalled)
    {
        s_ResumeSignalled = 0;
        commands.push_back(kHostResume);
    }
    if (s_QuitSignalled)
    {
        // The frame ended: the host cleans up now.
        alarm(0);
        // With the flag down, a later quit signal starts a new grace period instead of ending the
        // process on the spot.
        s_QuitSignalled = 0;
        commands.push_back(kHostQuit);
    }
}
