"""The build's store of what outside tools wrote, for the Python checks: the same store, under
the same rules, as tests/support/ToolOutputs.h keeps for the C++ tests. ffmpeg, ImageMagick and
vips otherwise compute the same outputs for the same fixtures in every run and in both trees,
at most of these checks' processor time.

A command's run is stored under its inputs: its arguments (its folder's path left out), what it
is given on standard input, every file of the folder it runs in, the files it names by an
absolute path outside that folder (the program itself among them) by size and time of change,
and the time packages were last installed (which stands for the tools' versions). A run is
taken from the store, or stored, only when nothing in it could make another run differ: the
folder holds regular files only, before and after, and none is removed; what it names outside
the folder are existing regular files or /dev/null. Anything else simply runs. Only runs that
succeed are kept, and only outside tools' runs may come through here, never ours: those are
what is tested.

The store is the one of the build tree that holds the program under test (the folder above it
with CMakeCache.txt), or the one TOLVANE_TOOL_OUTPUTS names, as CI's sanitizer tree names the
plain tree's; none when that is empty.
"""
import hashlib
import os
import shutil
import subprocess
import uuid

# Entries hold at most this much, and folders larger than this are not read for a key.
MOST_BYTES = 64 << 20
STDOUT = "stdout"
FILES = "files"


def store_folder(program):
    chosen = os.environ.get("TOLVANE_TOOL_OUTPUTS")
    if chosen is not None:
        return chosen or None
    folder = os.path.dirname(os.path.abspath(program))
    while folder != os.path.dirname(folder):
        if os.path.exists(os.path.join(folder, "CMakeCache.txt")):
            return os.path.join(folder, "tool-outputs")
        folder = os.path.dirname(folder)
    return None


def _listing(folder):
    """The folder's regular files by name with their digests; None when it holds anything else
    or too much to read."""
    names = []
    total = 0
    for entry in os.scandir(folder):
        if entry.is_symlink() or not entry.is_file():
            return None
        total += entry.stat().st_size
        names.append(entry.name)
    if total > MOST_BYTES:
        return None
    listing = {}
    for name in names:
        with open(os.path.join(folder, name), "rb") as f:
            listing[name] = hashlib.sha256(f.read()).hexdigest()
    return listing


def _named_files(args, folder):
    """Size and time of change of what the arguments name by absolute path outside the folder;
    None when one is anything but an existing regular file or /dev/null."""
    named = []
    for arg in args:
        if not arg.startswith("/") or arg == "/dev/null" or arg.startswith(folder + os.sep):
            continue
        try:
            status = os.stat(arg)
        except OSError:
            return None
        if not os.path.isfile(arg):
            return None
        named.append(f"{arg}\0{status.st_size}\0{status.st_mtime_ns}")
    return named


def _key(args, folder, stdin, before):
    named = _named_files(args, folder)
    if named is None:
        return None
    inputs = ["\0".join(a.replace(folder, "<folder>") for a in args), *named,
              hashlib.sha256(stdin or b"").hexdigest()]
    try:
        inputs.append(str(os.stat("/var/lib/dpkg/status").st_mtime_ns))
    except OSError:
        pass
    inputs += [f"{name}\0{digest}" for name, digest in sorted(before.items())]
    return "py-" + hashlib.sha256("\n".join(inputs).encode()).hexdigest()


def _restore(entry, folder):
    try:
        with open(os.path.join(entry, STDOUT), "rb") as f:
            out = f.read()
        for name in os.listdir(os.path.join(entry, FILES)):
            shutil.copyfile(os.path.join(entry, FILES, name), os.path.join(folder, name))
    except OSError:
        return None
    return out


def _keep(root, entry, folder, before, out):
    after = _listing(folder)
    if after is None or any(name not in after for name in before):
        return
    made = [name for name, digest in after.items() if before.get(name) != digest]
    if len(out) + sum(os.path.getsize(os.path.join(folder, name)) for name in made) > MOST_BYTES:
        return
    # Made whole beside the entry and renamed into place, so that a process reading the store
    # never sees half of an entry another one is writing.
    part = f"{entry}.{os.getpid()}-{uuid.uuid4().hex}"
    try:
        os.makedirs(os.path.join(part, FILES))
        with open(os.path.join(part, STDOUT), "wb") as f:
            f.write(out)
        for name in made:
            shutil.copyfile(os.path.join(folder, name), os.path.join(part, FILES, name))
        os.rename(part, entry)
    except OSError:  # another process stored it first, or the store cannot be written
        shutil.rmtree(part, ignore_errors=True)


def run(args, folder, program_under_test, stdin=None):
    """Runs the outside tool ARGS (a list of strings) in FOLDER, or brings back what a run of
    the same inputs left there; gives its standard output. A failing run raises
    subprocess.CalledProcessError, as subprocess.run(..., check=True) does.
    PROGRAM_UNDER_TEST tells which build tree's store to use."""
    args = [str(a) for a in args]
    folder = os.path.abspath(folder)
    resolved = shutil.which(args[0]) or args[0]
    execute = lambda: subprocess.run(args, input=stdin, cwd=folder, capture_output=True, check=True).stdout
    root = store_folder(program_under_test)
    before = _listing(folder) if root else None
    key = _key([os.path.abspath(resolved)] + args[1:], folder, stdin, before) if before is not None else None
    if key is None:
        return execute()
    entry = os.path.join(root, key)
    if os.path.isdir(entry):
        out = _restore(entry, folder)
        if out is not None:
            return out
    out = execute()
    os.makedirs(root, exist_ok=True)
    _keep(root, entry, folder, before, out)
    return out
