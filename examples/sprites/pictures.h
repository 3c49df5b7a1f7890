// Writes backdrop.png (240 x 180), ship.png (32 x 32) and coin.png (16 x 16)
// into dir; false when one cannot be written.
#ifndef WOB_EXAMPLES_SPRITES_PICTURES_H
#define WOB_EXAMPLES_SPRITES_PICTURES_H

#include <string>

bool writeExamplePictures(const std::string& dir);

#endif
