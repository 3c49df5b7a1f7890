// zelvane-datagen: makes the game's pictures, sounds and music from code.
//
//   zelvane-datagen [--soundfont SF2] [--outputs LIST] [--stamp FILE] DATA_DIR
//   zelvane-datagen --pictures DATA_DIR
//   zelvane-datagen --icons [--stamp FILE] ICON_DIR
//
// The first form writes the binary data (TIFF backgrounds and title screen,
// MP3 effects and music), deterministically and without a display or a sound
// card; the build runs it. With --outputs it first checks that LIST (one
// path a line, relative to DATA_DIR) names exactly the files it makes, so
// that the build's list of outputs cannot drift from the code; with --stamp
// it touches FILE when everything was written. The second form rewrites the
// stock animation files (Graphics/*.pla), which live under version control
// and may be edited by hand afterwards. The third writes the game's icons for
// the desktop (hicolor theme), which are installed but not game data.

#include "tools/datagen/generators.h"
#include "tools/datagen/sound.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <thread>

namespace {

int usage() {
    std::fprintf(
        stderr,
        "usage: zelvane-datagen [--soundfont SF2] [--outputs LIST] [--stamp FILE] DATA_DIR\n"
        "       zelvane-datagen --pictures DATA_DIR\n"
        "       zelvane-datagen --icons [--stamp FILE] ICON_DIR\n");
    return 2;
}

bool outputsMatch(const std::string& listFile, const std::vector<gen::Job>& jobs) {
    std::ifstream in(listFile);
    if (!in) {
        std::fprintf(stderr, "Unable to read the list of outputs \"%s\".\n", listFile.c_str());
        return false;
    }
    std::set<std::string> listed, made;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#')
            listed.insert(line);
    for (const gen::Job& j : jobs)
        made.insert(j.path);
    bool ok = true;
    for (const std::string& p : made)
        if (!listed.count(p)) {
            std::fprintf(stderr, "\"%s\" is made but not listed in \"%s\".\n", p.c_str(),
                         listFile.c_str());
            ok = false;
        }
    for (const std::string& p : listed)
        if (!made.count(p)) {
            std::fprintf(stderr, "\"%s\" is listed in \"%s\" but not made.\n", p.c_str(),
                         listFile.c_str());
            ok = false;
        }
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    std::string soundFont = ZELVANE_SOUNDFONT, outputs, stamp, dataDir;
    bool pictures = false, icons = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--pictures")
            pictures = true;
        else if (a == "--icons")
            icons = true;
        else if ((a == "--soundfont" || a == "--outputs" || a == "--stamp") && i + 1 < argc)
            (a == "--soundfont" ? soundFont : a == "--outputs" ? outputs : stamp) = argv[++i];
        else if (!a.empty() && a[0] != '-' && dataDir.empty())
            dataDir = a;
        else
            return usage();
    }
    if (dataDir.empty())
        return usage();

    std::vector<gen::Job> jobs;
    if (pictures) {
        jobs = gen::pictureJobs();
    } else if (icons) {
        jobs = gen::iconJobs();
    } else {
        // The longest jobs (music) come first so that the threads finish together.
        for (auto part : {gen::musicJobs(soundFont), gen::effectJobs(soundFont),
                          gen::backgroundJobs(), gen::titleJobs()})
            jobs.insert(jobs.end(), part.begin(), part.end());
        if (!outputs.empty() && !outputsMatch(outputs, jobs))
            return 1;
        gen::initialiseSoundLibraries();
    }
    unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    if (!gen::runJobs(dataDir, jobs, threads))
        return 1;
    if (!stamp.empty() && !std::ofstream(stamp).put('\n')) {
        std::fprintf(stderr, "Unable to write the stamp \"%s\".\n", stamp.c_str());
        return 1;
    }
    return 0;
}
