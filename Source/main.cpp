// The program's entry point: loads what stays loaded for the whole run
// (shot type 0, the twenty background pictures, the title backdrop, the key
// bindings and the high-score table), registers the game's callbacks and
// hands the thread to the event loop. The data are read from Data/ below
// the folder named with --data DIR, by default the directory the program
// was started in; the files the player names (journals) are relative to the
// directory the program was started in. Of the game's own arguments, --help
// and --version are answered before anything else and without a window;
// --window WxH is taken out for the window's size (WindowSize.cpp); --demo
// starts demo games at once; --record FILE,
// --replay FILE and --verify journal or play back a session (Replay.cpp);
// the window system's own options go to it, and any other argument is
// refused, with the usage, before anything is opened.

#include "Source/GameInternal.h"
#include "Source/Journal.h"
#include "Source/Network.h"
#include "platform/files/command_line.h"
#include "platform/files/files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const wobplatform::ProgramInfo program = {
    "zelvane", ZELVANE_VERSION,
    "Usage: zelvane [--data DIR] [--window WxH] [--demo] [--record FILE] [window-system options]\n"
    "       zelvane [--data DIR] --replay FILE [--verify | --hold-at TICK[,TICK...]]\n"
    "       zelvane [--data DIR] (--host [PORT] [--difficulty N] | --join HOST[:PORT])\n"
    "               [--input-delay N] [--record FILE] [--headless --automatic-player SEED]\n"
    "               [--ticks N]\n"
    "       zelvane --help | --version\n",
    "A single-screen arcade shooting game for one or two players.\n\n"
    "Player one: w a s d (or the arrows) and Tab, or the mouse; player two: i j k l\n"
    "and space. The bar at the top right is the gun's charge. Escape pauses.\n"
    "The high scores are kept in ~/.zelvane.\n"
    "--demo plays demo games one after another (Escape leaves them).\n"
    "--record FILE journals the session; --replay FILE plays one back (Escape\n"
    "ends it); with --verify it checks the journal without a window and exits\n"
    "0 when it plays the same, 1 when it differs, 2 when it cannot be used.\n"
    "--hold-at plays the replay up to each TICK without waiting and holds it\n"
    "there (\"Held at tick N\" on standard output) until a key.\n"
    "The game reads its Data/ folder below DIR of --data DIR, without it below\n"
    "the current directory; the installed zelvane command names the installed\n"
    "data folder (share/games/zelvane of its prefix). Journal files are named\n"
    "relative to the current directory.\n"
    "The window opens at 512 x 512 pixels unless --window WxH (or the window\n"
    "system's -geometry WxH[+X+Y]) asks for another size, up to 16384 x 16384.\n"
    "Other window-system options: -display NAME, -direct, -indirect, -iconic,\n"
    "-gldebug, -sync.\n"
    "--host [PORT] waits for a partner on UDP port PORT (7447 unless given) and\n"
    "--join HOST[:PORT] joins one (IPv4 only: Debian 12's network library has no\n"
    "IPv6): a game of two players, one on each machine, each steering with his\n"
    "keys, pad or mouse, at the host's --difficulty N (0 to 4, default 1), as\n"
    "the main menu's 5) Network Game does; --input-delay N (0 to 2 ticks,\n"
    "default 1) holds the local input back to save rollbacks. Escape leaves a\n"
    "network game; a partner silent for 5 seconds ends it, and the local player\n"
    "plays on alone. --headless with --automatic-player SEED plays it without a\n"
    "window, steered by the computer (for tests), --ticks N ends it after N\n"
    "ticks.\n"
    "See zelvane(6) for the menus, the files and the exit statuses.\n"};

// The options the game knows, its own and the window system's, and whether
// each takes a value.
const struct {
    const char* name;
    bool withValue;
} knownOptions[] = {
    {"--data", true},    {"--window", true},  {"--demo", false},    {"--record", true},
    {"--replay", true},  {"--verify", false}, {"--hold-at", true},  {"-display", true},
    {"-geometry", true}, {"-direct", false},  {"-indirect", false}, {"-iconic", false},
    {"-gldebug", false}, {"-sync", false},
};

// 2 after the message when an argument is not one the game takes; -1 when
// all are. A missing value is left to the option's own reader.
int refusedArgument(int argc, char** argv) {
    for (int i = 1; i < argc; i++) {
        bool known = false;
        for (const auto& option : knownOptions)
            if (strcmp(argv[i], option.name) == 0) {
                known = true;
                i += option.withValue ? 1 : 0;
                break;
            }
        if (known)
            continue;
        if (argv[i][0] == '-')
            return wobplatform::RefusedOption(program, argv[i]);
        const std::string what = "unexpected argument " + wobplatform::QuotedText(argv[i], 80);
        return wobplatform::RefusedArguments(program, what.c_str());
    }
    return -1;
}

struct JournalOptions {
    const char* record = nullptr;
    const char* replay = nullptr;
    bool verify = false;
    std::vector<long> holds; // --hold-at
};

// The ticks of --hold-at: whole numbers, ascending, within a journal's
// length, comma-separated.
bool readHoldTicks(const char* text, std::vector<long>& holds) {
    const char* at = text;
    for (;;) {
        char* end = nullptr;
        errno = 0;
        long tick = *at >= '0' && *at <= '9' ? strtol(at, &end, 10) : -1;
        if (tick < 0 || errno || tick > journalMaxTicks ||
            (!holds.empty() && tick <= holds.back()) || (*end != ',' && *end != 0)) {
            fprintf(stderr,
                    "--hold-at takes ticks in ascending order, from 0 to %ld, separated by commas "
                    "(not %s).\n",
                    journalMaxTicks, wobplatform::QuotedText(text, 80).c_str());
            return false;
        }
        holds.push_back(tick);
        if (*end == 0)
            return true;
        at = end + 1;
    }
}

// Takes --record FILE, --replay FILE and --verify out of the arguments;
// false after a message when they do not go together.
bool takeJournalOptions(int& argc, char** argv, JournalOptions& options) {
    int kept = 1;
    for (int i = 1; i < argc; i++) {
        bool withFile = strcmp(argv[i], "--record") == 0 || strcmp(argv[i], "--replay") == 0;
        if (withFile && i + 1 < argc) {
            const char*& file = strcmp(argv[i], "--record") == 0 ? options.record : options.replay;
            file = argv[++i];
        } else if (withFile) {
            fprintf(stderr, "%s needs the name of a journal file.\n", argv[i]);
            return false;
        } else if (strcmp(argv[i], "--verify") == 0) {
            options.verify = true;
        } else if (strcmp(argv[i], "--hold-at") == 0 && i + 1 < argc) {
            if (!readHoldTicks(argv[++i], options.holds))
                return false;
        } else if (strcmp(argv[i], "--hold-at") == 0) {
            fprintf(stderr, "--hold-at needs the ticks to hold at.\n");
            return false;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    argv[argc] = nullptr;
    if ((options.verify && !options.replay) || (options.record && options.replay)) {
        fprintf(stderr, "--verify goes with --replay FILE, and --record does not.\n");
        return false;
    }
    if (!options.holds.empty() && (!options.replay || options.verify)) {
        fprintf(stderr, "--hold-at goes with --replay FILE in the window, not with --verify.\n");
        return false;
    }
    return true;
}

// Takes --data DIR out of the arguments (the last one counts, so that one
// given to the installed launcher overrides the launcher's own); "." without
// it, null after a message when DIR is not a folder.
const char* takeDataFolder(int& argc, char** argv) {
    const char* folder = ".";
    int kept = 1;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--data") != 0) {
            argv[kept++] = argv[i];
        } else if (i + 1 < argc) {
            folder = argv[++i];
        } else {
            fprintf(stderr, "--data needs the folder that holds Data/.\n");
            return nullptr;
        }
    }
    argc = kept;
    argv[argc] = nullptr;
    // Opened as the base directory would be: a folder that does not open is
    // the player's mistake, said here, not a broken invariant later.
    const int opened = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (opened < 0) {
        fprintf(stderr, "The data folder %s named with --data cannot be used: %s.\n",
                wobplatform::QuotedText(folder).c_str(), strerror(errno));
        return nullptr;
    }
    close(opened);
    return folder;
}

} // namespace

int main(int argc, char** argv) {
    const int answered = wobplatform::AnsweredInformationRequest(argc, argv, program);
    if (answered >= 0)
        return answered;
    NetworkOptions network;
    bool networkGame = false;
    if (!takeNetworkOptions(argc, argv, network, networkGame))
        return 2;
    const int refused = refusedArgument(argc, argv);
    if (refused >= 0)
        return refused;
    const char* dataFolder = takeDataFolder(argc, argv);
    if (!dataFolder)
        return 2;
    JournalOptions journal;
    if (!takeJournalOptions(argc, argv, journal))
        return 2;
    // Files named relative to the start directory are opened before the
    // game changes directory.
    if (networkGame) {
        if (journal.replay) {
            fprintf(stderr, "--replay does not go with --host or --join.\n");
            return 2;
        }
        network.record = journal.record;
        return runNetworkGame(network, dataFolder, ZELVANE_VERSION, argc, argv);
    }
    std::string data = journal.record || journal.replay
                           ? dataDigest(std::string(dataFolder) + "/Data")
                           : std::string();
    Journal recorded;
    if (journal.replay && !loadJournal(journal.replay, data, ZELVANE_VERSION, recorded))
        return 2;
    if (journal.verify)
        return verifyWithoutWindow(recorded, journal.replay, dataFolder);
    resetGameState();
    if (journal.record && !openRecording(journal.record))
        return 2;

    int width, height;
    windowSizeFromCommandLine(argc, argv, width, height);
    // The window opens at its size, named after the game, so that the
    // title's first frame (startUp) is drawn at that size.
    InitGraphics("Zelvane", width, height, argc, argv);
    // --demo plays demo games one after another from start-up (Escape
    // leaves them for the menus). The window system's initialisation may
    // have taken its own options out of argv, leaving null entries.
    for (int i = 1; i < argc; i++)
        if (argv[i] && strcmp(argv[i], "--demo") == 0)
            playDemoGamesEndlessly(true);

    // The 4:3 field keeps its shape in every window, full screen too; the
    // rest of the window stays black (paint).
    KeepUserAspectRatio(true);
    StartUpOptions options;
    options.window = true;
    // A replay's pads, and its high scores, are those of its journal.
    options.playerFiles = !journal.replay;
    options.seed = static_cast<unsigned long>(time(nullptr)) ^ (getpid() << 16);
    options.dataFolder = dataFolder;
    installQuitSignals();
    if (!startUp(options)) {
        reportMissingDataTree(strcmp(dataFolder, ".") != 0);
        doExit(-28);
    }

    // After the title's first frame (startUp), the renderer's code is
    // warmed up before the clock starts, so that the first frames of play
    // are not late.
    warmUpDrawing();

    SetPaintFunction(paint);
    // The arrows and the other special keys apart from the letters (Left is
    // not 'd'), so that both can be bound.
    SetSpecialKeyCodes(true);
    SetKeyPressFunction(keyDownFunction);
    SetKeyReleaseFunction(keyUpFunction);
    SetButtonDownFunction(buttonDown);
    SetButtonUpFunction(buttonUp);
    SetMouseMovedFunction(mouseMoved);
    SetMouseDraggedFunction(mouseMoved);
    // A journal sets a timer function of its own: a second setting would
    // start a second chain of firings, every other one with nothing due.
    if (!journal.replay && !journal.record)
        SetRegularTimerFunction(update, updatePeriod);

    if (journal.replay)
        startPlayback(recorded, journal.replay, journal.holds);
    if (journal.record) {
        startRecording(ZELVANE_VERSION, data, options.seed, demoGamesEndless());
        installRecordingHandlers();
    }
    if (demoGamesEndless() && !journal.replay)
        startDemoGame();
    RunGraphics();
    return 0;
}
