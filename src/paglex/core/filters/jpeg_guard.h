/* Guarded runs of libjpeg-turbo (decoding and encoding). The library reports fatal errors by
   longjmp; this C function is the only place that holds the jump target, so
   no C++ frame is ever skipped. */
#ifndef PAGLEX_CORE_FILTERS_JPEG_GUARD_H_
#define PAGLEX_CORE_FILTERS_JPEG_GUARD_H_

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

enum PaglexJpegLayout { kPaglexJpegGray = 1, kPaglexJpegRgb = 3, kPaglexJpegCmyk = 4, kPaglexJpegOther = 0 };

enum PaglexJpegStatus {
  kPaglexJpegOk = 0,
  kPaglexJpegLibraryError = 1, /* message holds libjpeg's text */
  kPaglexJpegTooManyScans = 2,
  kPaglexJpegRefused = 3, /* the output callback gave no buffer */
  kPaglexJpegBadLayout = 4,
  kPaglexJpegTooLarge = 5 /* more samples than maxSamples */
};

struct PaglexJpegInfo {
  int width;
  int height;
  int layout;       /* PaglexJpegLayout */
  int ycbcr;        /* stored as YCbCr (converted to RGB on output) */
  int adobeMarker;  /* an Adobe APP14 marker was seen (inverted CMYK) */
};

/* Returns the output buffer of width x height x layout bytes, or NULL. Must
   not throw or longjmp. */
typedef unsigned char* (*PaglexJpegOutput)(void* ctx, const struct PaglexJpegInfo* info);

#define PAGLEX_JPEG_MESSAGE_MAX 200

/* Reads the header of `data` into `info`; when `output` is not NULL also
   decodes the pixels into the buffer it returns. Images of more than
   `maxSamples` samples are refused before any pixel memory is allocated.
   Decoding stops with kPaglexJpegTooManyScans past `maxScans` scans, or once
   scans times samples would pass `maxScanWork`. */
int PaglexJpegRun(const unsigned char* data, size_t size, long maxMemory, int maxScans,
                  unsigned long long maxScanWork, unsigned long long maxSamples,
                  PaglexJpegOutput output, void* ctx, struct PaglexJpegInfo* info,
                  char message[PAGLEX_JPEG_MESSAGE_MAX]);

/* Encodes width x height pixels of `components` bytes (1 gray, 3 RGB, 4
   CMYK) at `quality`. On success *out holds the JPEG (release it with
   PaglexJpegFree); on failure nothing is left allocated and message holds
   libjpeg's text. */
int PaglexJpegEncode(const unsigned char* pixels, int width, int height, int components, int quality,
                     unsigned char** out, unsigned long* outSize, char message[PAGLEX_JPEG_MESSAGE_MAX]);
void PaglexJpegFree(unsigned char* data);

#ifdef __cplusplus
}
#endif

#endif
