/*
 * Decodes and encodes JPEG data through libjpeg, turning its fatal errors into status codes and a
 * message. Both runs install guardErrorExit and set a jump target before creating the libjpeg
 * object; an error lands there, releases what the run holds and returns. Decoding also hooks a
 * progress monitor that stops files with too many scans, and asks a callback for the pixel buffer.
 * Encoding writes through a destination manager whose buffer doubles when full and passes to the
 * caller on success.
 */
#include "paglex/core/filters/jpeg_guard.h"

#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <jpeglib.h>
#include <jerror.h>

/* mgr must stay the first member: the handlers cast cinfo->err, which points at mgr, back to this
   struct to reach jump and status. */
struct guardError {
  struct jpeg_error_mgr mgr;
  jmp_buf jump;
  int status;
};

/* As with guardError, mgr comes first so that cinfo->progress can be cast back to the limits. */
struct guardProgress {
  struct jpeg_progress_mgr mgr;
  int maxScans;
  unsigned long long maxScanWork;
};

/* libjpeg requires that error_exit does not return to it, hence the jump. */
static void guardErrorExit(j_common_ptr cinfo) {
  struct guardError* err = (struct guardError*)cinfo->err;
  err->status = kPaglexJpegLibraryError;
  longjmp(err->jump, 1);
}

/* The library never writes to stderr. */
static void guardOutputMessage(j_common_ptr cinfo) { (void)cinfo; }

static void guardProgressMonitor(j_common_ptr cinfo) {
  struct guardProgress* progress = (struct guardProgress*)cinfo->progress;
  j_decompress_ptr d = (j_decompress_ptr)cinfo;
  unsigned long long samples, scans;
  /* Only a decompressor has the scan and size fields read through d below. */
  if (!cinfo->is_decompressor) return;
  /* Each scan walks the whole image: bound scans times samples as well. */
  samples = (unsigned long long)d->image_width * d->image_height * (unsigned)d->num_components;
  scans = d->input_scan_number > 0 ? (unsigned long long)d->input_scan_number : 0;
  /* Dividing the limit avoids an overflow of scans * samples. With maxScanWork 100 and 30 samples
     the quotient is 3, so scan 3 (90) passes and scan 4 (120) stops. The test for 0 guards the
     division. */
  if (d->input_scan_number > progress->maxScans || (samples != 0 && scans > progress->maxScanWork / samples)) {
    struct guardError* err = (struct guardError*)cinfo->err;
    /* This status makes the landing code skip the message text, since libjpeg reported no error of
       its own. */
    err->status = kPaglexJpegTooManyScans;
    longjmp(err->jump, 1);
  }
}

/* The results double as bytes per pixel (1, 3 or 4), and PaglexJpegRun multiplies by them. YCbCr
   and YCCK map to the layouts they are converted to on output. */
static int layoutOf(J_COLOR_SPACE space) {
  switch (space) {
    case JCS_GRAYSCALE: return kPaglexJpegGray;
    case JCS_RGB:
    case JCS_YCbCr: return kPaglexJpegRgb;
    case JCS_CMYK:
    case JCS_YCCK: return kPaglexJpegCmyk;
    default: return kPaglexJpegOther;
  }
}

int PaglexJpegRun(const unsigned char* data, size_t size, long maxMemory, int maxScans,
                  unsigned long long maxScanWork, unsigned long long maxSamples,
                  PaglexJpegOutput output, void* ctx, struct PaglexJpegInfo* info,
                  char message[PAGLEX_JPEG_MESSAGE_MAX]) {
  struct jpeg_decompress_struct cinfo;
  struct guardError err;
  struct guardProgress progress;
  /* Written after setjmp and read after a jump: volatile. */
  volatile int status = kPaglexJpegOk;

  /* With cinfo zeroed, jpeg_destroy_decompress finds a null memory manager and does nothing if
     creation itself fails. */
  memset(&cinfo, 0, sizeof cinfo);
  memset(info, 0, sizeof *info);
  message[0] = '\0';
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = guardErrorExit;
  err.mgr.output_message = guardOutputMessage;
  err.status = kPaglexJpegOk;
  /* Set before jpeg_create_decompress because creation can already raise an error. */
  if (setjmp(err.jump)) {
    status = err.status;
    if (status == kPaglexJpegLibraryError) {
      char text[JMSG_LENGTH_MAX];
      err.mgr.format_message((j_common_ptr)&cinfo, text);
      snprintf(message, PAGLEX_JPEG_MESSAGE_MAX, "%s", text);
    }
    jpeg_destroy_decompress(&cinfo);
    return status;
  }
  jpeg_create_decompress(&cinfo);
  /* Creation clears the struct except for err and client_data, so the memory limit and the
     progress hook must be set after it. */
  cinfo.mem->max_memory_to_use = maxMemory;
  progress.mgr.progress_monitor = guardProgressMonitor;
  progress.maxScans = maxScans;
  progress.maxScanWork = maxScanWork;
  cinfo.progress = &progress.mgr;

  /* The source reads data in place, so the caller's bytes must stay valid until this function
     returns. */
  jpeg_mem_src(&cinfo, data, (unsigned long)size);
  jpeg_read_header(&cinfo, TRUE);
  info->width = (int)cinfo.image_width;
  info->height = (int)cinfo.image_height;
  info->layout = layoutOf(cinfo.jpeg_color_space);
  info->ycbcr = cinfo.jpeg_color_space == JCS_YCbCr;
  info->adobeMarker = cinfo.saw_Adobe_marker;
  /* Recorded rather than returned, so that control still reaches the destroy call at the end. */
  if (info->layout == kPaglexJpegOther) status = kPaglexJpegBadLayout;

  /* Checked before jpeg_start_decompress, which allocates the working buffers. A 1000 x 1000 RGB
     image counts as 3000000 samples. */
  if (status == kPaglexJpegOk && output != NULL &&
      (unsigned long long)cinfo.image_width * cinfo.image_height * (unsigned)info->layout > maxSamples)
    status = kPaglexJpegTooLarge;
  if (status == kPaglexJpegOk && output != NULL) {
    unsigned char* pixels;
    size_t stride;
    cinfo.out_color_space = info->layout == kPaglexJpegGray  ? JCS_GRAYSCALE
                            : info->layout == kPaglexJpegRgb ? JCS_RGB
                                                             : JCS_CMYK;
    /* For a multi-scan file this call reads all the scans, with the progress monitor running as it
       goes. */
    jpeg_start_decompress(&cinfo);
    info->width = (int)cinfo.output_width;
    info->height = (int)cinfo.output_height;
    /* The callback sizes its buffer by layout, so output is requested only if libjpeg's bytes per
       pixel agree with it. */
    pixels = cinfo.output_components == info->layout ? output(ctx, info) : NULL;
    if (pixels == NULL) {
      status = kPaglexJpegRefused;
    } else {
      stride = (size_t)cinfo.output_width * (size_t)cinfo.output_components;
      while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = pixels + (size_t)cinfo.output_scanline * stride;
        /* Without a row output_scanline would not advance, and the loop would not end. */
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) break;
      }
    }
  }
  jpeg_destroy_decompress(&cinfo);
  return status;
}

/* The encoder's output: a buffer grown with realloc, owned here until the
   caller takes it, so an error frees it whatever libjpeg had written. */
struct growDest {
  struct jpeg_destination_mgr mgr;
  unsigned char* buf;
  size_t cap;
};

static void growInit(j_compress_ptr cinfo) {
  struct growDest* d = (struct growDest*)cinfo->dest;
  d->mgr.next_output_byte = d->buf;
  d->mgr.free_in_buffer = d->cap;
}

/* Called when the buffer is full. Going from 4096 to 8192 bytes, writing resumes at offset 4096
   with 4096 bytes free. */
static boolean growEmpty(j_compress_ptr cinfo) {
  struct growDest* d = (struct growDest*)cinfo->dest;
  size_t cap = d->cap * 2;
  /* Kept apart from d->buf: if realloc fails the old block still exists, and the error branch of
     PaglexJpegEncode frees it. */
  unsigned char* grown = (unsigned char*)realloc(d->buf, cap);
  if (grown == NULL) {
    cinfo->err->msg_code = JERR_OUT_OF_MEMORY;
    cinfo->err->msg_parm.i[0] = 0;
    /* Jumps out, so the lines below do not run with a null pointer. */
    cinfo->err->error_exit((j_common_ptr)cinfo);
  }
  d->buf = grown;
  /* Both values need the old capacity, so d->cap is updated last. */
  d->mgr.next_output_byte = grown + d->cap;
  d->mgr.free_in_buffer = cap - d->cap;
  d->cap = cap;
  return TRUE;
}

/* Nothing to flush: the encoder works out the length from the space left, such as 8192 - 1192 =
   7000 bytes. */
static void growTerm(j_compress_ptr cinfo) { (void)cinfo; }

int PaglexJpegEncode(const unsigned char* pixels, int width, int height, int components, int quality,
                     unsigned char** out, unsigned long* outSize, char message[PAGLEX_JPEG_MESSAGE_MAX]) {
  struct jpeg_compress_struct cinfo;
  struct guardError err;
  /* On the heap and set before setjmp: the jump leaves the pointer valid. */
  struct growDest* dest = (struct growDest*)calloc(1, sizeof *dest);
  size_t stride = (size_t)width * (size_t)components;

  memset(&cinfo, 0, sizeof cinfo);
  message[0] = '\0';
  *out = NULL;
  *outSize = 0;
  if (dest != NULL) {
    dest->cap = 4096;
    dest->buf = (unsigned char*)malloc(dest->cap);
  }
  if (dest == NULL || dest->buf == NULL) {
    if (dest != NULL) free(dest);
    snprintf(message, PAGLEX_JPEG_MESSAGE_MAX, "%s", "jpeg: out of memory");
    return kPaglexJpegLibraryError;
  }
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = guardErrorExit;
  err.mgr.output_message = guardOutputMessage;
  err.status = kPaglexJpegOk;
  if (setjmp(err.jump)) {
    char text[JMSG_LENGTH_MAX];
    err.mgr.format_message((j_common_ptr)&cinfo, text);
    snprintf(message, PAGLEX_JPEG_MESSAGE_MAX, "%s", text);
    jpeg_destroy_compress(&cinfo);
    /* Read through dest, this is the current block even after growEmpty has moved it. */
    free(dest->buf);
    free(dest);
    return kPaglexJpegLibraryError;
  }
  jpeg_create_compress(&cinfo);
  dest->mgr.init_destination = growInit;
  dest->mgr.empty_output_buffer = growEmpty;
  dest->mgr.term_destination = growTerm;
  cinfo.dest = &dest->mgr;

  cinfo.image_width = (JDIMENSION)width;
  cinfo.image_height = (JDIMENSION)height;
  cinfo.input_components = components;
  cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
  /* Picks the stored colour space from in_color_space, so it must follow that assignment; it also
     resets the quality, so jpeg_set_quality comes after. */
  jpeg_set_defaults(&cinfo);
  /* Clamps quality to 1 to 100: 0 becomes 1 and 150 becomes 100. TRUE keeps the quantization
     values within the baseline range. */
  jpeg_set_quality(&cinfo, quality < 1 ? 1 : quality > 100 ? 100 : quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = (JSAMPROW)(pixels + (size_t)cinfo.next_scanline * stride);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  /* Writes out the remaining data and the end marker, so the size is final only after this call. */
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  *outSize = (unsigned long)(dest->cap - dest->mgr.free_in_buffer);
  *out = dest->buf;
  /* Frees the struct alone; the buffer now belongs to the caller. */
  free(dest);
  return kPaglexJpegOk;
}

/* Releases the buffer with the C library that allocated it; null is accepted. */
void PaglexJpegFree(unsigned char* data) { free(data); }
