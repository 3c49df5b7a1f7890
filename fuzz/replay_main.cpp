// Feeds every file of the corpora named on the command line (directories or
// files) to the target's LLVMFuzzerTestOneInput, without libFuzzer, so that
// the normal test run (and its sanitizer build) tries every input that was
// ever kept: the seeds and the inputs that once failed.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

static void addInputs(const std::string& path, std::vector<std::string>& inputs) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return;
    if (!S_ISDIR(info.st_mode)) {
        inputs.push_back(path);
        return;
    }
    if (DIR* dir = opendir(path.c_str())) {
        while (const dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.')
                addInputs(path + "/" + entry->d_name, inputs);
        closedir(dir);
    }
}

int main(int argc, char** argv) {
    // Named before the target's set-up, which may change the directory.
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; i++) {
        char* absolute = realpath(argv[i], nullptr);
        addInputs(absolute ? absolute : argv[i], inputs);
        free(absolute);
    }
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    std::sort(inputs.begin(), inputs.end());
    if (inputs.empty()) {
        std::fprintf(stderr, "No inputs found in the corpora named.\n");
        return 1;
    }
    for (const std::string& input : inputs) {
        std::ifstream file(input, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                                std::istreambuf_iterator<char>());
        std::fprintf(stderr, "replaying %s (%zu bytes)\n", input.c_str(), bytes.size());
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("%zu inputs replayed\n", inputs.size());
    return 0;
}
