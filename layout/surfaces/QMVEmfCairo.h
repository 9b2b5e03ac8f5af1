#pragma once
// Metafile pictures on the raster road: the metafile player
// (platform/metafiles/QMVEmfPlayer.h) replayed onto a cairo context, the
// same records and the same device-context machine the PDF road plays, so
// a picture looks alike on a rendered page, in print and in a PDF.

#include <cstdint>
#include <string>
#include <string_view>

typedef struct _cairo cairo_t;

namespace qmv {

class TQMVFontCache;

// Plays the metafile Bytes (a Windows metafile when Wmf, else an enhanced
// one) into the box X, Y, W x H of Cr's user space, under the transform and
// clip in force, text in the faces of Fonts. Cr's state is as it was
// afterwards. Raises EQMVError for a metafile that cannot be read; what was
// drawn before the bad record stays.
void QMVDrawMetafileCairo(cairo_t* Cr, TQMVFontCache& Fonts, std::string_view Bytes, bool Wmf, double X, double Y,
                          double W, double H);

// The metafile as a PNG file of Width x Height pixels (each 1 to 4096),
// transparent where the picture draws nothing. Raises EQMVError as above,
// and when the drawing library cannot be loaded.
std::string QMVMetafileToPNG(std::string_view Bytes, bool Wmf, int32_t Width, int32_t Height);

}  // namespace qmv
