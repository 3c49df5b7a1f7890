// Jobs that write the stock pictures as animation files.

#include "tools/datagen/art.h"
#include "tools/datagen/generators.h"

#include <fstream>

namespace gen {

std::vector<Job> pictureJobs() {
    std::vector<Job> jobs;
    std::vector<art::Picture> all = art::playerAndShotPictures();
    for (art::Picture& p : art::enemyPictures())
        all.push_back(std::move(p));
    for (art::Picture& p : art::pickUpPictures())
        all.push_back(std::move(p));
    for (art::Picture& p : art::bossPictures())
        all.push_back(std::move(p));
    for (const art::Picture& p : all)
        jobs.push_back({"Graphics/" + p.file, [p](const std::string& file) {
                            std::ofstream out(file);
                            return art::writeAnimation(out, p.animation, p.file) && out.flush();
                        }});
    return jobs;
}

} // namespace gen
