// Process limits and the seccomp filter of the render helper.
#include "pdf/helper/containment.h"

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <vector>

#include "pdf/helper/sanitized.h"
#include "pdf/protocol/protocol.h"

namespace pdfhelper {
namespace {

std::size_t memoryLimit = 0;

// Allocations this close to the limit failing mean the limit was hit, not a fault.
constexpr std::size_t kNearLimit = std::size_t{96} << 20;

// Async-signal-safe: reads the address space in use from /proc/self/statm.
bool NearMemoryLimit() {
  const int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char text[64];
  const ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  if (n <= 0) return false;
  std::size_t pages = 0;
  for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
    pages = pages * 10 + static_cast<std::size_t>(text[i] - '0');
  }
  const std::size_t bytes = pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return bytes + kNearLimit >= memoryLimit;
}

// Poppler aborts when its own allocator fails, and a failed allocation used anyway faults.
[[maybe_unused]] void OnFatalSignal(int signalNumber) {
  if (NearMemoryLimit()) _exit(pdfrender::kExitOutOfMemory);
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

}  // namespace

bool TieToParent(pid_t parent) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  return getppid() == parent;
}

void CloseInheritedDescriptors() { syscall(SYS_close_range, pdfrender::kPixelsFd + 1, ~0U, 0); }

void LimitMemory(std::size_t bytes) {
#ifdef KELVARA_HELPER_SANITIZED
  (void)bytes;
#else
  memoryLimit = bytes;
  const rlimit limit{bytes, bytes};
  setrlimit(RLIMIT_AS, &limit);
  std::set_new_handler([] { _exit(pdfrender::kExitOutOfMemory); });
  // The handlers need a stack of their own when the fault is an overflowing stack.
  static char alternateStack[64 * 1024];
  const stack_t stack{alternateStack, 0, sizeof alternateStack};
  sigaltstack(&stack, nullptr);
  struct sigaction action {};
  action.sa_handler = OnFatalSignal;
  action.sa_flags = SA_ONSTACK;
  for (int s : {SIGABRT, SIGSEGV, SIGBUS}) sigaction(s, &action, nullptr);
#endif
}

void EnterSandbox() {
#if !defined(KELVARA_HELPER_SANITIZED) && defined(__x86_64__)
  // Not in a sanitizer build, whose leak checker stops the world with clone and ptrace.
  constexpr unsigned kRefused[] = {
      SYS_execve,
      SYS_execveat,
      SYS_fork,
      SYS_vfork,
      SYS_clone,
      SYS_clone3,
      SYS_socket,
      SYS_socketpair,
      SYS_connect,
      SYS_bind,
      SYS_listen,
      SYS_accept,
      SYS_accept4,
      SYS_ptrace,
      SYS_process_vm_readv,
      SYS_process_vm_writev,
      SYS_mount,
      SYS_unshare,
      SYS_setns,
      SYS_memfd_create,
      SYS_pidfd_open,
      SYS_pidfd_getfd,
  };
  constexpr unsigned kWriteFlags = O_WRONLY | O_RDWR | O_CREAT | O_TRUNC;
  constexpr unsigned kErrno = SECCOMP_RET_ERRNO | EPERM;
  std::vector<sock_filter> program = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
  };
  for (unsigned call : kRefused) {
    program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, call, 0, 1));
    program.push_back(BPF_STMT(BPF_RET | BPF_K, kErrno));
  }
  // open(path, flags) and openat(dir, path, flags): reading only.
  program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_open, 0, 2));
  program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[1])));
  program.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kWriteFlags, 3, 4));
  program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat, 0, 3));
  program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])));
  program.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kWriteFlags, 0, 1));
  program.push_back(BPF_STMT(BPF_RET | BPF_K, kErrno));
  program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
  prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
  prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter);
#endif
}

}  // namespace pdfhelper
