"""A virtual X display for the checks that open the player's window as a user would: Xvfb on a free display
number, the environment that points SDL at it through X11 itself (SDL would otherwise fall back to its
offscreen video, which no X client sees), and a poll for what the window check waits on."""
import contextlib
import os
import shutil
import subprocess
import time


def wait_for(what, timeout=60.0, every=0.2):
    """`what()` once it is true (or anything but None), polled; None after `timeout` seconds."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = what()
        if value:
            return value
        time.sleep(every)
    return None


@contextlib.contextmanager
def virtual_display(width, height):
    """Yields the environment of a running width x height Xvfb display, or None where Xvfb is missing or does
    not start; the server ends with the block."""
    xvfb = shutil.which("Xvfb")
    if xvfb is None:
        yield None
        return
    # Xvfb picks a free display and writes its number to the pipe.
    read_end, write_end = os.pipe()
    server = subprocess.Popen([xvfb, "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % (width, height),
                               "-nolisten", "tcp"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    os.close(write_end)
    try:
        # The number and its newline may come in two writes; the pipe stays open while the server
        # runs, since a write to a closed pipe would end it.
        said = b""
        while not said.endswith(b"\n"):
            chunk = os.read(read_end, 32)
            if not chunk:
                break
            said += chunk
        number = said.decode().strip()
        yield dict(os.environ, DISPLAY=":" + number, SDL_VIDEODRIVER="x11") if number else None
    finally:
        server.terminate()
        server.wait()
        os.close(read_end)
