// WOBBitmaps: image files as OpenGL textures, drawn as textured quads in user
// coordinates.
//
// Depends on the image-file reader (platform/imagefile) for the pixels, on
// the renderer seam (MacWOB/render/, compiled into this library) and on a
// current OpenGL context for everything else. Uses of TypePoint are limited
// to its fields, so this library needs nothing of the WOB core at link time.
#include "MacWOB/bitmaps/bitmaps_internal.h"
#include "MacWOB/render/render_local.h"

#include <GL/gl.h>

#include "platform/files/files.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

std::map<TypeBMPPointer, std::pair<int, int>> imageSizes;

const char* openGLErrorName(int errorCode) {
    switch (errorCode) {
    case GL_NO_ERROR:
        return "GL_NO_ERROR";
    case GL_INVALID_ENUM:
        return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE:
        return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION:
        return "GL_INVALID_OPERATION";
    case GL_STACK_OVERFLOW:
        return "GL_STACK_OVERFLOW";
    case GL_STACK_UNDERFLOW:
        return "GL_STACK_UNDERFLOW";
    case GL_OUT_OF_MEMORY:
        return "GL_OUT_OF_MEMORY";
    default:
        return "Unknown";
    }
}

namespace {

// Reads the OpenGL error state; on an error writes `message` with the
// error's name and returns true.
bool glFailed(const char* message) {
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR)
        return false;
    std::fprintf(stderr, message, openGLErrorName(int(error)));
    return true;
}

// The texture settings of every bitmap, each checked on its own.
struct TextureSetting {
    void (*apply)();
    const char* message;
};

const TextureSetting textureSettings[] = {
    {[] { glPixelStorei(GL_UNPACK_ALIGNMENT, 1); },
     "Error: Unable to set pixel storage format because error %s occured.\n"},
    {[] { glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR); },
     "Error: Unable to set texturing min filter [to linear] because error %s occured.\n"},
    {[] { glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR); },
     "Error: Unable to set texturing mag filter [to linear] because error %s occured.\n"},
    // Clamped to the edge texels: plain GL_CLAMP would let linear filtering
    // mix the black border colour into the outermost pixels of a stretched
    // picture.
    {[] { glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE); },
     "Error: Unable to set texture wrapping S [to clamp] because error %s occured.\n"},
    {[] { glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE); },
     "Error: Unable to set texture wrapping T [to clamp] texture because error %s occured.\n"},
    {[] { glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL); },
     "Error: Unable to set texture environment mode [to decal] because error %s occured.\n"},
};

// The pixel layouts uploaded, by bits and samples per pixel. The packed ones
// come as native-endian words, first sample in the highest bits.
struct Upload {
    int bitsPerPixel, samplesPerPixel;
    GLint internalFormat;
    GLenum format, type;
};

const Upload uploads[] = {
    {32, 4, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE},
    {32, 3, GL_RGB, GL_RGBA, GL_UNSIGNED_BYTE}, // the fourth byte is filler
    {24, 3, GL_RGB, GL_RGB, GL_UNSIGNED_BYTE},
    {16, 4, GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
    {16, 3, GL_RGB5, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1}, // the lowest bit is filler
    {8, 3, GL_R3_G3_B2, GL_RGB, GL_UNSIGNED_BYTE_3_3_2},
};

// The textures of loaded pictures whose every pixel is opaque, held as BGRA
// bytes (uploadBitmap).
std::set<TypeBMPPointer> opaqueImages;

// An opaque picture in the decal (or replace) mode gives the texture's
// colour with an alpha of one whatever the quad's colour, as the plain
// texturing program does: it draws the picture when the caller has no
// program of its own bound and draws from the first texture unit, without
// fog.
GLuint programFor(TypeBMPPointer pBMPImage) {
    if (opaqueImages.count(pBMPImage) == 0 || glIsEnabled(GL_FOG))
        return 0;
    GLint mode = 0, unit = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    if ((mode != GL_DECAL && mode != GL_REPLACE) || unit != GL_TEXTURE0)
        return 0;
    return wobrender::plainTextureProgram();
}

// One corner of a textured quad: texture coordinates, then user coordinates.
struct Corner {
    float s, t;
    double x, y;
};

// The quad's colour is opaque, and in the decal mode so is every fragment:
// under a blend function that then gives the fragment's colour and alpha as
// they are, blending is left out for the quad, and the renderer is spared
// reading every pixel under the picture.
bool blendingKeepsOpaqueFragments() {
    const wobrender::Blending b = wobrender::currentBlending();
    auto keeps = [](int source, int destination, int equation) {
        return (source == GL_SRC_ALPHA || source == GL_ONE) &&
               destination == GL_ONE_MINUS_SRC_ALPHA && equation == GL_FUNC_ADD;
    };
    return b.enabled && keeps(b.source, b.destination, b.equation) &&
           keeps(b.sourceAlpha, b.destinationAlpha, b.equationAlpha);
}

// The window pixels the quad covers.
double windowArea(const Corner (&corners)[4]) {
    const wobrender::WindowTransform transform = wobrender::WindowTransform::current();
    double x[4], y[4];
    for (int i = 0; i < 4; i++)
        if (!transform.projected(corners[i].x, corners[i].y, x[i], y[i]))
            return 0;
    double twice = 0;
    for (int i = 0; i < 4; i++)
        twice += x[i] * y[(i + 1) % 4] - x[(i + 1) % 4] * y[i];
    return std::fabs(twice) / 2;
}

// Draws the quad with the bitmap in the decal mode over opaque black, and
// leaves texturing disabled (unless enabling it failed).
void drawTexturedQuad(TypeBMPPointer pBMPImage, const Corner (&corners)[4], bool checkDisable) {
    glEnable(GL_TEXTURE_2D);
    if (glFailed("Error: Unable to enable texturing because %s occured.\n"))
        return;
    glBindTexture(GL_TEXTURE_2D, GLuint(pBMPImage));
    if (glFailed("Error: Unable to bind named texture [in prepartion for rendering] because error "
                 "%s occured.\n")) {
        glDisable(GL_TEXTURE_2D);
        return;
    }
    glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    const bool unblended = blendingKeepsOpaqueFragments();
    if (unblended)
        glDisable(GL_BLEND);
    const bool program = wobrender::useProgramIfNoneBound(programFor(pBMPImage));
    if (program)
        wobrender::fastDrawing(windowArea(corners));
    glBegin(GL_QUADS);
    for (const Corner& c : corners) {
        glTexCoord2f(c.s, c.t);
        glVertex2d(c.x, c.y);
    }
    glEnd();
    if (program)
        wobrender::stopUsingProgram();
    if (unblended)
        glEnable(GL_BLEND);
    glFailed("Error: Unable to render textured quad because error %s occured.\n");
    glDisable(GL_TEXTURE_2D);
    if (checkDisable)
        glFailed("Error: Unable to disable texturing because error %s occured.\n");
}

// The upload of the picture's layout, or null (after the message) for a
// layout no texture takes.
const Upload* uploadOf(const std::string& BMPFileName, const wobplatform::BitmapRep& rep) {
    const int bits = rep.bitsPerPixel, samples = rep.samplesPerPixel;
    for (const Upload& u : uploads)
        if (u.bitsPerPixel == bits && u.samplesPerPixel == samples)
            return &u;
    const char* name = BMPFileName.c_str();
    if (bits == 32 || bits == 24 || bits == 16 || bits == 8)
        std::fprintf(stderr,
                     "Error: Image at \"%s\" is not valid - %d samples per pixel (%d bits per "
                     "pixel).\n",
                     name, samples, bits);
    else
        std::fprintf(stderr, "Error: Image at \"%s\" is not valid - %d bits per pixel.\n", name,
                     bits);
    return nullptr;
}

// The picture of the file, or null after the message of what is wrong.
std::unique_ptr<wobplatform::ImageFile> readImage(const std::string& BMPFileName) {
    const std::string shownName = wobplatform::EscapedText(BMPFileName);
    const char* name = shownName.c_str();
    std::string whyNot;
    std::unique_ptr<wobplatform::ImageFile> image =
        wobplatform::OpenImageFile(BMPFileName, &whyNot);
    if (!image) {
        std::fprintf(stderr, "Error: Unable to open image at \"%s\".%s\n", name,
                     wobplatform::ReasonSentence(whyNot).c_str());
        return nullptr;
    }
    if (!image->valid) {
        whyNot = image->whyNot.empty() ? "it is cut short or corrupt" : image->whyNot;
        std::fprintf(stderr, "Error: Image at \"%s\" is not valid.%s\n", name,
                     wobplatform::ReasonSentence(whyNot).c_str());
        return nullptr;
    }
    if (!image->bitmap) {
        std::fprintf(stderr, "Error: Image at \"%s\" does not contain any bitmap data.\n", name);
        return nullptr;
    }
    return image;
}

} // namespace

bool uploadBitmap(const std::string& BMPFileName, const wobplatform::BitmapRep& rep) {
    const Upload* u = uploadOf(BMPFileName, rep);
    if (!u)
        return false;
    // 8-bit samples go up as BGRA bytes into an RGBA texture, an RGB
    // picture's alpha opaque (sampled, it gives what an RGB texture gives):
    // the only layout the software renderer's fast path reads.
    if (u->type == GL_UNSIGNED_BYTE && u->bitsPerPixel >= 24 &&
        wobrender::capabilities().textureOrder != GL_RGBA) {
        const size_t count = size_t(rep.pixelsWide) * size_t(rep.pixelsHigh);
        const size_t step = size_t(u->bitsPerPixel / 8);
        const bool alpha = u->samplesPerPixel == 4;
        std::vector<unsigned char> bgra(4 * count);
        bool opaque = true;
        for (size_t i = 0; i < count && (i + 1) * step <= rep.pixels.size(); i++) {
            const unsigned char* in = &rep.pixels[i * step];
            unsigned char* out = &bgra[4 * i];
            out[0] = in[2], out[1] = in[1], out[2] = in[0];
            out[3] = alpha ? in[3] : 255;
            opaque = opaque && out[3] == 255;
        }
        opaque = opaque && rep.pixels.size() >= count * step;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, rep.pixelsWide, rep.pixelsHigh, 0,
                     wobrender::capabilities().textureOrder, GL_UNSIGNED_BYTE, bgra.data());
        return opaque;
    }
    glTexImage2D(GL_TEXTURE_2D, 0, u->internalFormat, rep.pixelsWide, rep.pixelsHigh, 0, u->format,
                 u->type, rep.pixels.data());
    return false;
}

bool CheckBMPImage(const std::string& BMPFileName, int& width, int& height) {
    width = height = 0;
    const std::unique_ptr<wobplatform::ImageFile> image = readImage(BMPFileName);
    if (!image)
        return false;
    width = image->bitmap->pixelsWide;
    height = image->bitmap->pixelsHigh;
    return uploadOf(BMPFileName, *image->bitmap) != nullptr;
}

TypeBMPPointer LoadBMPImage(const std::string& BMPFileName) {
    const std::unique_ptr<wobplatform::ImageFile> image = readImage(BMPFileName);
    if (!image)
        return 0;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    if (glFailed("Error: Unable to create new named texture because error %s occured.\n"))
        return 0;
    // From here on a failed step deletes the new name again, so that a
    // failed load leaves no texture behind.
    auto fail = [&texture]() -> TypeBMPPointer {
        glDeleteTextures(1, &texture);
        return 0;
    };
    glBindTexture(GL_TEXTURE_2D, texture);
    if (glFailed("Error: Unable to bind new named texture because error %s occured.\n"))
        return fail();
    for (const TextureSetting& setting : textureSettings) {
        setting.apply();
        if (glFailed(setting.message))
            return fail();
    }
    const wobplatform::BitmapRep& rep = *image->bitmap;
    const bool opaque = uploadBitmap(BMPFileName, rep);
    if (glFailed("Error: Unable to upload texture because error %s occured.\n"))
        return fail();
    imageSizes[texture] = std::make_pair(rep.pixelsWide, rep.pixelsHigh);
    if (opaque)
        opaqueImages.insert(texture);
    return texture;
}

void getImageSize(TypeBMPPointer pBMPImage, int& x, int& y) {
    const std::pair<int, int>& size = imageSizes[pBMPImage];
    x = size.first;
    y = size.second;
}

void ShowBMPAt(TypeBMPPointer pBMPImage, const TypePoint& ULCorner) {
    int w, h;
    getImageSize(pBMPImage, w, h);
    const double x = ULCorner.x, y = ULCorner.y;
    drawTexturedQuad(
        pBMPImage, {{0, 1, x, y - h}, {1, 1, x + w, y - h}, {1, 0, x + w, y}, {0, 0, x, y}}, false);
}

void ShowBMPStretchedAt(TypeBMPPointer pBMPImage, const TypePoint& ULCorner,
                        const TypePoint& LRCorner) {
    const double l = ULCorner.x, t = ULCorner.y, r = LRCorner.x, b = LRCorner.y;
    drawTexturedQuad(pBMPImage, {{0, 1, l, b}, {1, 1, r, b}, {1, 0, r, t}, {0, 0, l, t}}, false);
}

void ShowBMPSubImageAt(TypeBMPPointer pBMPImage, const TRect& subRect, const TypePoint& ULCorner) {
    int w, h;
    getImageSize(pBMPImage, w, h);
    const float s0 = float(subRect.Left / w), s1 = float((subRect.Left + subRect.Width) / w);
    const float t0 = float(1 - subRect.Top / h), t1 = float(1 - (subRect.Top + subRect.Height) / h);
    const double x = ULCorner.x, y = ULCorner.y;
    drawTexturedQuad(
        pBMPImage, {{s0, t0, x, y - h}, {s1, t0, x + w, y - h}, {s1, t1, x + w, y}, {s0, t1, x, y}},
        true);
}

void CloseBMPImage(TypeBMPPointer image) {
    const auto entry = imageSizes.find(image);
    if (image == 0 || entry == imageSizes.end())
        return;
    const GLuint texture = GLuint(image);
    glDeleteTextures(1, &texture);
    imageSizes.erase(entry);
    opaqueImages.erase(image);
}
