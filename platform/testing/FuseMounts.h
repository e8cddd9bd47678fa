#pragma once
// Real file systems of the kinds the sweeps of private names must judge
// (WriteFolderRecord.h), mounted through FUSE for the tests that need one:
// a FAT stick (fusefat over an image mkfs.fat made), which numbers its
// files afresh at each mount, shows every file as the mount's owner's and
// exchanges no names; and a share that carries no locks from one mount to
// another (a folder mounted twice through bindfs, as two machines mount a
// share whose server keeps no locks); and a folder whose two names of one
// file have two numbers (mergerfs numbering each file by its path, as sshfs
// numbers each name afresh). Root only, with /dev/fuse and the
// programs installed (tools/debian-packages.txt).
//
// A mount lives in the mount namespace of the process that made it: a test
// makes its mounts inside ZhInAMountNamespaceOfItsOwn, so that none
// outlives it, whatever ends it. Each file system's program runs in the
// foreground as a child of that process, and ends with it.

#include <functional>
#include <string>
#include <vector>

// Why the tests of a FUSE file system served by `program` ("fusefat",
// "bindfs", "mergerfs", or a path: a file system of the tests' own) cannot
// run here (not root, no /dev/fuse, the program or mkfs.fat missing, one
// of the tests' own that cannot run), for their skip; empty where they
// can.
std::string ZhFuseMountsMissing(const char* program);

// The program of a FUSE file system of the tests' own: a pass-through of
// a folder (`program -f SOURCE MOUNTPOINT`) through libfuse's path
// interface without use_ino, as many FUSE file systems run, which numbers
// the node it keeps for each name (a file linked to a new name has a new
// number there). Its options before SOURCE: "--clock-behind=SECONDS", a
// share whose server's clock is that far behind this machine's (every time
// it gives is so); "--one-link", every file counting one link, as sshfs
// counts them; "--read-fails-after-rename=NAME:N", the Nth read of NAME
// after each rename onto it failing once (with "-o direct_io", each read
// the program makes reaches the server as made); and the others
// tests/platform/fuse/passthrough.py describes.
const char* ZhNumberedByNodeProgram();

// mergerfs's options for a folder whose two names of one file have two
// numbers (each file numbered by its path), which creates files however
// little room its folder's file system has left: by default mergerfs
// creates none on one of under 4 GB free (a checkout on a small tmpfs had
// every write there refused).
std::vector<std::string> ZhNumberedByPathOptions();

// Mounts a small file system (a tmpfs of 64 MB) at `folder`, from a process
// in a mount namespace of its own (ZhInAMountNamespaceOfItsOwn): the file
// system a checkout may stand on, with little room left. False where it
// could not be.
bool ZhSmallFileSystemAt(const std::string& folder);

// Runs `run` in a child process (a fork of this one) in a mount namespace
// of its own, the mounts it inherits private to it: true where `run`
// returned true, false where it returned false or the child ended
// otherwise. The child's failed expectations are printed there; the caller
// asserts the outcome.
bool ZhInAMountNamespaceOfItsOwn(const std::function<bool()>& run);

// Makes this process, a child forked for it (of one thread), see the boot
// id `boot` (32 hexadecimal digits) in place of the kernel's, as a process
// of another boot of this machine, or of a cloned machine, sees its own: in
// a mount namespace of its own, a file bound over
// /proc/sys/kernel/random/boot_id. False where it could not be.
bool ZhSeeAnotherBoot(const std::string& boot);

// A FUSE file system served by a program in the foreground (`argv`, its
// last word the mount point `at`): mounted by Mount, unmounted by Unmount
// or as the object goes.
class ZhFuseMount {
 public:
  ZhFuseMount(std::vector<std::string> argv, std::string at);
  ~ZhFuseMount();
  ZhFuseMount(const ZhFuseMount&) = delete;
  ZhFuseMount& operator=(const ZhFuseMount&) = delete;

  // Starts the program and waits (a plain limit) until its file system is
  // at the mount point: false where it never came.
  bool Mount();
  // Unmounts it, and waits for the program to end.
  void Unmount();
  // The connection lost (a stick pulled, a share's server gone): the
  // program is killed, and the mount stays, every call on it answering
  // ENOTCONN ("Transport endpoint is not connected") until Unmount.
  void Lose();
  // The server stops answering (its program stopped, as a share's server
  // that hangs: every call on the mount waits) until Resume, or Unmount.
  void Pause();
  void Resume();

 private:
  const std::vector<std::string> m_Argv;
  const std::string m_At;
  int m_Server = -1;
  bool m_Lost = false;
};

// A FAT stick: an image of 16 MiB made as FAT16 in `folder` ("<name>.img"),
// mounted at Path() by Plug, read-write, through fusefat. Sticks of other
// images made in one folder are plugged in at one mount point, as two
// sticks of one label are.
class ZhFatStick {
 public:
  explicit ZhFatStick(const std::string& folder, const std::string& name = "stick");
  // Makes the image; false where mkfs.fat failed.
  bool Made() const { return m_Made; }
  // Plugs it in (mounts it): false where the mount never came. Plugged in
  // again after Unplug, it numbers its files afresh, as a stick plugged
  // back does.
  bool Plug();
  void Unplug();
  // Pulled out as it is in use: its server killed, every call on the mount
  // answering ENOTCONN from then on (ZhFuseMount::Lose), until Unplug.
  void Pull() { m_Server.Lose(); }
  const std::string& Path() const { return m_Mount; }
  // The image: the stick's bytes as a reader of the stick itself sees them
  // (fsck.fat, a look for what no program sees through the mount).
  const std::string& Image() const { return m_Image; }

 private:
  std::string m_Image;
  std::string m_Mount;
  bool m_Made = false;
  ZhFuseMount m_Server;
};

// Runs `run` in a mount namespace of its own (ZhInAMountNamespaceOfItsOwn)
// with a FAT stick made in `folder` and plugged in: its outcome; false,
// said on the error output, where the stick could not be made or mounted.
bool ZhWithAFatStick(const std::string& folder, const std::function<bool(ZhFatStick& stick)>& run);

// Why the kernel's own driver of the file system `type` ("vfat", "ext4")
// cannot mount a volume that `mkfs` makes from a loop device here (not
// root, no loop devices, the kernel without that file system, `mkfs`
// missing), for a test's skip; empty where it can. `mkfs` is found on the
// search path and in the system's folders of programs.
std::string ZhLoopMountsMissing(const char* type, const char* mkfs);
// Runs the program `argv` (its first word found as ZhLoopMountsMissing
// finds it) to its end, its output to /dev/null: true where it ended with 0.
bool ZhRan(const std::vector<std::string>& argv);

// A port of the kernel's own block devices: a loop device, its volume the
// image put in it (Put), which the kernel's driver mounts; another image put
// in it is another stick plugged into the same port (the same device, so
// the same f_fsid where a file system takes that from the device). Made in
// a mount namespace of the test's own; the device goes once its last mount
// and this object have (LO_FLAGS_AUTOCLEAR), whatever ends the test.
class ZhLoopPort {
 public:
  // A device over a new image of `bytes` in `folder`; Attached() false
  // where none could be had.
  ZhLoopPort(const std::string& folder, size_t bytes);
  ~ZhLoopPort();
  ZhLoopPort(const ZhLoopPort&) = delete;
  ZhLoopPort& operator=(const ZhLoopPort&) = delete;
  bool Attached() const { return m_Fd >= 0; }

  // The image `image` (of the port's size) into the device, and the
  // device's bytes back into `image`, while it is not mounted.
  bool Put(const std::string& image);
  bool Take(const std::string& image);
  // Mounts the volume in the device at `at`, of `type`; Unmount undoes it.
  bool Mount(const std::string& type, const std::string& at);
  void Unmount();

 private:
  int m_Fd = -1;
  size_t m_Bytes = 0;
  std::string m_Device;
  std::string m_At;
};
