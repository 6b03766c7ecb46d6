// Starting the helper with posix_spawn and fixed descriptors, and ending it through a pidfd.
#include "pdf/client/helper_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "pdf/protocol/protocol.h"

#ifndef P_PIDFD
#define P_PIDFD 3
#endif

extern char** environ;

namespace pdfrender {
namespace {

// The helper's end of a pipe is given to it by posix_spawn; ours is kept from children.
struct Pipe {
  gfx::UniqueFd read;
  gfx::UniqueFd write;
  Pipe() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
    read.Reset(fds[0]);
    write.Reset(fds[1]);
  }
};

// The file actions posix_spawn applies in the child, destroyed whichever way the start ends.
struct SpawnActions {
  posix_spawn_file_actions_t actions;
  SpawnActions() { posix_spawn_file_actions_init(&actions); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
};

// A copy of a descriptor above the helper's fixed numbers, so the dup2 actions cannot overwrite
// it before it is used.
gfx::UniqueFd AboveFixedNumbers(int fd) {
  gfx::UniqueFd raised(fcntl(fd, F_DUPFD_CLOEXEC, kPixelsFd + 1));
  if (!raised.IsOpen()) throw std::runtime_error("cannot duplicate a descriptor");
  return raised;
}

// Our environment, with the helper's allocator told to ask for huge pages for its large blocks:
// poppler's page bitmap and the copy it returns are fresh memory, and on a virtual machine a
// fault for every 4 KiB of them costs a tenth of a render.
std::vector<std::string> HelperEnvironment() {
  constexpr std::string_view kTunables = "GLIBC_TUNABLES=";
  constexpr std::string_view kHugePages = "glibc.malloc.hugetlb=1";
  std::vector<std::string> environment;
  bool tuned = false;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string variable = *entry;
    if (variable.rfind(kTunables, 0) == 0) {
      if (variable.size() > kTunables.size()) variable += ':';
      variable += kHugePages;
      tuned = true;
    }
    environment.push_back(std::move(variable));
  }
  if (!tuned) environment.push_back(std::string(kTunables) + std::string(kHugePages));
  return environment;
}

}  // namespace

HelperProcess::HelperProcess(const std::string& program, const std::vector<std::string>& arguments,
                             int documentFd, int pixelsFd) {
  // A helper that dies while we write to it must not take the window with it.
  signal(SIGPIPE, SIG_IGN);

  Pipe requests, replies;
  for (gfx::UniqueFd* fd : {&requests.read, &requests.write, &replies.read, &replies.write}) {
    *fd = AboveFixedNumbers(fd->Get());
  }
  gfx::UniqueFd document = AboveFixedNumbers(documentFd);
  gfx::UniqueFd pixels = pixelsFd >= 0 ? AboveFixedNumbers(pixelsFd) : gfx::UniqueFd();
  SpawnActions spawn;
  posix_spawn_file_actions_t* const actions = &spawn.actions;
  posix_spawn_file_actions_adddup2(actions, requests.read.Get(), kRequestFd);
  posix_spawn_file_actions_adddup2(actions, replies.write.Get(), kReplyFd);
  posix_spawn_file_actions_addopen(actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(actions, document.Get(), kDocumentFd);
  if (pixels.IsOpen()) posix_spawn_file_actions_adddup2(actions, pixels.Get(), kPixelsFd);
  posix_spawn_file_actions_addclosefrom_np(actions,
                                           (pixels.IsOpen() ? kPixelsFd : kDocumentFd) + 1);

  std::vector<std::string> argStrings{program};
  argStrings.insert(argStrings.end(), arguments.begin(), arguments.end());
  argStrings.push_back("--parent=" + std::to_string(getpid()));
  std::vector<char*> argv;
  for (std::string& a : argStrings) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStrings = HelperEnvironment();
  std::vector<char*> envp;
  for (std::string& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid = -1;
  const int spawned =
      posix_spawn(&pid, program.c_str(), actions, nullptr, argv.data(), envp.data());
  // The helper has its own copies of its ends now, or never will.
  requests.read.Reset();
  replies.write.Reset();
  document.Reset();
  pixels.Reset();
  if (spawned != 0) throw std::runtime_error("cannot start " + program);
  // The child is not reaped before this, so its pid cannot have been reused yet.
  pidFd_.Reset(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
  if (!pidFd_.IsOpen()) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    throw std::runtime_error("cannot watch the helper");
  }
  requestFd_ = std::move(requests.write);
  replyFd_ = std::move(replies.read);
}

HelperProcess::~HelperProcess() {
  if (!reaped_ && pidFd_.IsOpen()) {
    Kill();
    Wait();
  }
}

void HelperProcess::CloseRequests() { requestFd_.Reset(); }

void HelperProcess::Kill() { syscall(SYS_pidfd_send_signal, pidFd_.Get(), SIGKILL, nullptr, 0); }

HelperExit HelperProcess::Wait() {
  siginfo_t info{};
  while (waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(pidFd_.Get()), &info, WEXITED) !=
         0) {
    if (errno != EINTR) break;
  }
  reaped_ = true;
  HelperExit exit;
  exit.exitedNormally = info.si_code == CLD_EXITED;
  exit.code = info.si_status;
  return exit;
}

std::string DefaultHelperPath() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return (self.parent_path() / ".." / "libexec" / "kelvara" / "kelvara-render-pdf")
      .lexically_normal()
      .string();
}

}  // namespace pdfrender
