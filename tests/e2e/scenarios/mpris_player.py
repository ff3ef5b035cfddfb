# SPDX-License-Identifier: GPL-3.0-or-later
"""The desktop's media controls (playerctl, over MPRIS on the session bus)
see Parlavo reading a document, with the document's name as title and the
voice character as artist; the status follows Play, Pause and Rewind in the
window, and playerctl's pause, play and stop control what is heard."""

import subprocess
import time

from pve2e import ui
from pve2e.desktop import Failed, wait_until
from pve2e.program import Program
from pve2e.sound import Recording

DOCUMENT = ("The media keys pause this reading and start it again. " * 12).strip()
PLAYER = "Parlavo2000"


def playerctl(ctx, *args):
    done = subprocess.run(["playerctl", "-p", PLAYER, *args], env=ctx.env,
                          capture_output=True, text=True, timeout=10)
    return done.stdout.strip() if done.returncode == 0 else f"<failed: {done.stderr.strip()}>"


def wait_status(ctx, wanted, timeout=10):
    wait_until(f"the player's status {wanted}",
               lambda: playerctl(ctx, "status") == wanted, timeout, 0.05)


def run(ctx):
    program = Program(ctx)
    letter = program.write_document("media-keys.txt", DOCUMENT)
    recording = Recording(ctx).start()
    program.start()
    window = program.window()
    editor = ui.editor(window)
    time.sleep(3.0)  # the welcome is over
    # The desktop opens a document in the running program (Open of
    # org.freedesktop.Application): it is opened as File > Open opens it,
    # and read.
    subprocess.run(["gdbus", "call", "--session", "--dest", "org.parlavo2000.Parlavo2000",
                    "--object-path", "/org/parlavo2000/Parlavo2000", "--method",
                    "org.freedesktop.Application.Open", f"['file://{letter}']", "{}"],
                   env=ctx.env, check=True, capture_output=True, timeout=10)
    wait_until("the document in the editor", lambda: ui.text(editor).strip() == DOCUMENT, 20)

    players = subprocess.run(["playerctl", "-l"], env=ctx.env, capture_output=True,
                             text=True, timeout=10).stdout.split()
    if PLAYER not in players:
        raise Failed(f"playerctl does not list the player: {players}")
    identity = subprocess.run(
        ["dbus-send", "--session", "--print-reply", "--dest=org.mpris.MediaPlayer2." + PLAYER,
         "/org/mpris/MediaPlayer2", "org.freedesktop.DBus.Properties.Get",
         "string:org.mpris.MediaPlayer2", "string:Identity"],
        env=ctx.env, capture_output=True, text=True, timeout=10).stdout
    if '"Parlavo 2000"' not in identity:
        raise Failed("Identity is not Parlavo 2000: " + identity)

    # The document is read.
    wait_status(ctx, "Playing", 20)
    title = playerctl(ctx, "metadata", "xesam:title")
    artist = playerctl(ctx, "metadata", "xesam:artist")
    ctx.log(f"metadata: title {title!r}, artist {artist!r}")
    if title != "media-keys":
        raise Failed(f"the title is {title!r}, not the document's name")
    if artist not in ("Mary", "Mike", "Sam", "Marilyn"):
        raise Failed(f"the artist is {artist!r}, not a voice character")

    # The window's Pause and Play are followed.
    ui.press(ui.find(window, role=ui.Role.PUSH_BUTTON, name="Pause/Play Resume"))
    wait_status(ctx, "Paused")
    ui.press(ui.find(window, role=ui.Role.PUSH_BUTTON, name="Play"))
    wait_status(ctx, "Playing")

    # The media controls' pause silences the voice, play brings it back.
    time.sleep(1.0)
    paused_at = recording.now()
    playerctl(ctx, "pause")
    wait_status(ctx, "Paused")
    time.sleep(2.0)
    resumed_at = recording.now()
    playerctl(ctx, "play")
    wait_status(ctx, "Playing")
    time.sleep(2.0)
    stopped_at = recording.now()
    playerctl(ctx, "stop")
    wait_status(ctx, "Stopped")
    time.sleep(1.5)
    heard = recording.stop()
    ctx.screenshot("stopped", wait=True)

    during_pause = heard.voiced_seconds(paused_at + 0.3, resumed_at)
    after_play = heard.voiced_seconds(resumed_at, stopped_at)
    after_stop = heard.voiced_seconds(stopped_at + 0.3)
    ctx.log(f"voiced: paused {during_pause:.2f} s, after play {after_play:.2f} s, "
            f"after stop {after_stop:.2f} s")
    if during_pause > 0.2:
        raise Failed(f"{during_pause:.2f} s of speech heard while paused")
    if after_play < 0.8:
        raise Failed(f"only {after_play:.2f} s of speech after play")
    if after_stop > 0.2:
        raise Failed(f"{after_stop:.2f} s of speech heard after stop")
    if not program.alive():
        raise Failed("the program ended")
