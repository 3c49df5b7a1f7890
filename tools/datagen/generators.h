// The generator's parts: each returns the jobs that write its files, with
// paths relative to the data directory.

#ifndef TOOLS_DATAGEN_GENERATORS_H
#define TOOLS_DATAGEN_GENERATORS_H

#include "tools/datagen/output.h"

#include <string>
#include <vector>

namespace gen {

std::vector<Job> pictureJobs();    // Graphics/*.pla, the stock pictures (text, kept under git)
std::vector<Job> backgroundJobs(); // Graphics/Backgrounds/1.tiff ... 20.tiff
std::vector<Job> titleJobs();      // "Graphics/Title Screen.tiff"
std::vector<Job> effectJobs(const std::string& soundFont); // Audio/*.mp3
std::vector<Job> musicJobs(const std::string& soundFont);  // Music/*.mp3
// hicolor/SIZExSIZE/apps/zelvane.png and hicolor/scalable/apps/zelvane.svg,
// below a folder of their own rather than the data directory.
std::vector<Job> iconJobs();

} // namespace gen

#endif
