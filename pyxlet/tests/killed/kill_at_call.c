/* Preloaded into a process under test: the Nth call that changes a file
   (an open for writing or creating, a write, a flush, a rename, a link, an
   unlink, a truncation, a copy, a change of mode or times) is not made: the
   process is killed with SIGKILL instead, as a user or the system might kill
   it at that moment. N comes from PYX_KILL_AT; children do not inherit the
   shim. Writes to standard input, output and error are not counted. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

static long calls;
static long killAt;

__attribute__((constructor)) static void start(void) {
  const char* n = getenv("PYX_KILL_AT");
  killAt = n ? atol(n) : 0;
  unsetenv("LD_PRELOAD");
  unsetenv("PYX_KILL_AT");
}

static void count(void) {
  if (killAt > 0 && ++calls == killAt) raise(SIGKILL);
}

#define REAL(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

static int writes(int flags) { return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0; }

static mode_t modeOf(int flags, va_list ap) {
  return (flags & (O_CREAT | O_TMPFILE)) ? (mode_t)va_arg(ap, int) : 0;
}

/* open and openat, and their 64-bit names: counted when they open for
   writing or creating; the mode follows the flags only then. */
#define OPEN_LIKE(name, ...)                                         \
  int name(__VA_ARGS__, int flags, ...) {                            \
    va_list ap;                                                      \
    va_start(ap, flags);                                             \
    const mode_t mode = modeOf(flags, ap);                           \
    va_end(ap);                                                      \
    if (writes(flags)) count();                                      \
    return OPEN_CALL_##name;                                         \
  }
#define OPEN_CALL_open REAL(open)(path, flags, mode)
#define OPEN_CALL_open64 REAL(open64)(path, flags, mode)
#define OPEN_CALL_openat REAL(openat)(dir, path, flags, mode)
#define OPEN_CALL_openat64 REAL(openat64)(dir, path, flags, mode)
OPEN_LIKE(open, const char* path)
OPEN_LIKE(open64, const char* path)
OPEN_LIKE(openat, int dir, const char* path)
OPEN_LIKE(openat64, int dir, const char* path)
int creat(const char* path, mode_t mode) {
  count();
  return REAL(creat)(path, mode);
}
ssize_t write(int fd, const void* data, size_t size) {
  if (fd > 2) count();
  return REAL(write)(fd, data, size);
}
ssize_t pwrite(int fd, const void* data, size_t size, off_t at) {
  count();
  return REAL(pwrite)(fd, data, size, at);
}
ssize_t pwrite64(int fd, const void* data, size_t size, off64_t at) {
  count();
  return REAL(pwrite64)(fd, data, size, at);
}
ssize_t writev(int fd, const struct iovec* v, int n) {
  if (fd > 2) count();
  return REAL(writev)(fd, v, n);
}
int fsync(int fd) {
  count();
  return REAL(fsync)(fd);
}
int fdatasync(int fd) {
  count();
  return REAL(fdatasync)(fd);
}
int rename(const char* from, const char* to) {
  count();
  return REAL(rename)(from, to);
}
int renameat(int a, const char* from, int b, const char* to) {
  count();
  return REAL(renameat)(a, from, b, to);
}
int renameat2(int a, const char* from, int b, const char* to, unsigned flags) {
  count();
  return REAL(renameat2)(a, from, b, to, flags);
}
int link(const char* from, const char* to) {
  count();
  return REAL(link)(from, to);
}
int linkat(int a, const char* from, int b, const char* to, int flags) {
  count();
  return REAL(linkat)(a, from, b, to, flags);
}
int unlink(const char* path) {
  count();
  return REAL(unlink)(path);
}
int unlinkat(int dir, const char* path, int flags) {
  count();
  return REAL(unlinkat)(dir, path, flags);
}
int ftruncate(int fd, off_t size) {
  count();
  return REAL(ftruncate)(fd, size);
}
int truncate(const char* path, off_t size) {
  count();
  return REAL(truncate)(path, size);
}
ssize_t copy_file_range(int in, off64_t* inAt, int out, off64_t* outAt, size_t size, unsigned flags) {
  count();
  return REAL(copy_file_range)(in, inAt, out, outAt, size, flags);
}
int fchmod(int fd, mode_t mode) {
  count();
  return REAL(fchmod)(fd, mode);
}
int chmod(const char* path, mode_t mode) {
  count();
  return REAL(chmod)(path, mode);
}
int futimens(int fd, const struct timespec times[2]) {
  count();
  return REAL(futimens)(fd, times);
}
int utimensat(int dir, const char* path, const struct timespec times[2], int flags) {
  count();
  return REAL(utimensat)(dir, path, times, flags);
}
int mkdir(const char* path, mode_t mode) {
  count();
  return REAL(mkdir)(path, mode);
}
