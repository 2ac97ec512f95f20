/* vostrel: turns documents into UTF-8 text. The plain C interface of
 * libvostrel.so.
 *
 * Strings are zero-terminated UTF-8 in both directions (paths too); a null
 * string argument counts as the empty string. Numbers are 32-bit ints.
 *
 * Call order: Load first, then any other function from any thread, Unload
 * last (Load and Unload must not run while another call is running). Before
 * Load and after Unload the converting and queue functions fail harmlessly:
 * string results are NULL, codes are VOSTREL_NOT_LOADED. Ver, LogTest and
 * FreeString work at any time.
 *
 * Ownership: every `char*` result (ToString, HttpToString, Ver) is a new
 * string on the C heap that belongs to the caller; release it with
 * FreeString. The `const char*` of LastErr belongs to the library: it stays
 * valid until the next LastErr or Unload, and is never freed by the caller.
 *
 * Result codes: 0 success, 1 a reader failed, 2 the input cannot be opened,
 * 3 the output file cannot be written, 4 the input is larger than the
 * configured maximum, 5 unsupported format, 6 internal reader error,
 * 7 download failed, 8 download was empty. A failed ToString/HttpToString
 * returns "@ErrCode:" and the code; the message is then kept for LastErr.
 *
 * The names are generic: load the library with
 *   dlopen("libvostrel.so", RTLD_NOW | RTLD_LOCAL)
 * and resolve the functions with dlsym, so that they never interpose on (or
 * get interposed by) names of the host or of other libraries.
 */
#ifndef VOSTREL_H
#define VOSTREL_H

#if defined(__GNUC__)
#define VOSTREL_API __attribute__((visibility("default")))
#else
#define VOSTREL_API
#endif

#ifdef __cplusplus
#define VOSTREL_NOEXCEPT noexcept
extern "C" {
#else
#define VOSTREL_NOEXCEPT
#endif

/* Code returned by the int functions when the library is not loaded. */
#define VOSTREL_NOT_LOADED (-1)

/* Starts a loaded period: reads "baseconfig.json" from the working directory,
 * sets the temporary directory (a non-empty argument, with "/" appended;
 * empty keeps the configured one, "temp/" by default) and creates it with
 * mode 0700 when missing. A second Load acts as Unload followed by Load. */
VOSTREL_API void Load(const char* tempDir) VOSTREL_NOEXCEPT;
/* Ends the loaded period: stops the background queue and waits for it, frees
 * the last LastErr copy. */
VOSTREL_API void Unload(void) VOSTREL_NOEXCEPT;

/* The message of the most recent failure, or NULL when none happened since
 * Load. Library-owned: valid until the next LastErr or Unload. */
VOSTREL_API const char* LastErr(void) VOSTREL_NOEXCEPT;
/* "Ver:2.1.0"; free with FreeString. */
VOSTREL_API char* Ver(void) VOSTREL_NOEXCEPT;

/* The text of a local file, or "@ErrCode:<code>"; free with FreeString.
 * A text holding a zero byte is seen cut at that byte (use ToTextFile). */
VOSTREL_API char* ToString(const char* path) VOSTREL_NOEXCEPT;
/* Writes EF BB BF and the text of a local file to outPath; returns a code. */
VOSTREL_API int ToTextFile(const char* path, const char* outPath) VOSTREL_NOEXCEPT;

/* Downloads a URL into the temporary directory and converts it as a file with
 * extension ext; params is JSON with "headers" and "cookies" arrays. */
VOSTREL_API char* HttpToString(const char* url, const char* ext, int timeoutMs,
                               const char* params) VOSTREL_NOEXCEPT;
VOSTREL_API int HttpToTextFile(const char* url, const char* ext, const char* outPath,
                               int timeoutMs, const char* params) VOSTREL_NOEXCEPT;

/* Releases a string returned by ToString, HttpToString or Ver; NULL is fine.
 * Never pass the result of LastErr. */
VOSTREL_API void FreeString(char* s) VOSTREL_NOEXCEPT;

/* Background queue: tasks write their text (or an error line) to outPath. */
VOSTREL_API void AddTask(const char* path, const char* outPath) VOSTREL_NOEXCEPT;
VOSTREL_API void AddHttpTask(const char* url, const char* ext, const char* outPath,
                             int timeoutMs, const char* params) VOSTREL_NOEXCEPT;
/* Sets the number of workers (at least 1); returns the limit now in force. */
VOSTREL_API int AsyncMaxProcs(int count) VOSTREL_NOEXCEPT;
/* 1 started, 3 queue empty, 4 already running. */
VOSTREL_API int AsyncStart(void) VOSTREL_NOEXCEPT;
VOSTREL_API void AsyncStop(void) VOSTREL_NOEXCEPT;
/* 0 idle, 1 running, 2 stop asked, 99 finished. */
VOSTREL_API int AsyncState(void) VOSTREL_NOEXCEPT;
/* Returns when the queue is no longer running. */
VOSTREL_API void AsyncWait(void) VOSTREL_NOEXCEPT;

/* Appends text (empty: "---null---") to fileName (empty: "log.txt"), creating
 * the file with EF BB BF when missing. Nothing else is added. */
VOSTREL_API void LogTest(const char* fileName, const char* text) VOSTREL_NOEXCEPT;

/* Pointer types for dlsym. */
typedef void (*VostrelLoadFn)(const char*);
typedef void (*VostrelUnloadFn)(void);
typedef const char* (*VostrelLastErrFn)(void);
typedef char* (*VostrelVerFn)(void);
typedef char* (*VostrelToStringFn)(const char*);
typedef int (*VostrelToTextFileFn)(const char*, const char*);
typedef char* (*VostrelHttpToStringFn)(const char*, const char*, int, const char*);
typedef int (*VostrelHttpToTextFileFn)(const char*, const char*, const char*, int, const char*);
typedef void (*VostrelFreeStringFn)(char*);
typedef void (*VostrelAddTaskFn)(const char*, const char*);
typedef void (*VostrelAddHttpTaskFn)(const char*, const char*, const char*, int, const char*);
typedef int (*VostrelAsyncMaxProcsFn)(int);
typedef int (*VostrelAsyncStartFn)(void);
typedef void (*VostrelAsyncStopFn)(void);
typedef int (*VostrelAsyncStateFn)(void);
typedef void (*VostrelAsyncWaitFn)(void);
typedef void (*VostrelLogTestFn)(const char*, const char*);

#ifdef __cplusplus
}
#endif

#endif /* VOSTREL_H */
