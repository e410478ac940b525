"""The intro clip: frames of an SVG drawing animated over time, encoded with
a jingle as WMV2 video and WMA sound in an ASF file, the container and
codecs the name "intro.wmv" promises. Encoded bit-exact, so the same
sources give the same file.
"""

import concurrent.futures
import os
import shutil
import xml.etree.ElementTree as ET

from art import frame_element
from cache import file_bytes, run, tool_version

FPS = 25
WIDTH, HEIGHT = 800, 600


def make_intro(cache, renderer, source, animate, seconds, jingle_wav, output, work):
    drawing = ET.fromstring(file_bytes(source).decode("utf-8"))
    frames = int(seconds * FPS)
    folder = os.path.join(work, "intro_frames")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    names = [os.path.join(folder, "frame{:04d}.png".format(i)) for i in range(frames)]

    def render(index):
        # Frames that look alike are alike as text, so the cache renders them once.
        frame = frame_element(drawing, index, frames, animate, {"s": index / FPS}, rename=False)
        renderer.render_text(ET.tostring(frame, encoding="unicode"), names[index], WIDTH, HEIGHT)
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 1) as pool:
        list(pool.map(render, range(frames)))
    ffmpeg = tool_version(["ffmpeg", "-version"])

    def produce(path):
        run(["ffmpeg", "-v", "error", "-nostdin", "-y", "-threads", "1",
             "-framerate", str(FPS), "-i", os.path.join(folder, "frame%04d.png"),
             "-i", jingle_wav, "-map", "0:v", "-map", "1:a", "-shortest",
             "-c:v", "wmv2", "-b:v", "4M", "-pix_fmt", "yuv420p",
             "-c:a", "wmav2", "-b:a", "128k", "-ar", "44100",
             "-map_metadata", "-1", "-fflags", "+bitexact", "-flags:v", "+bitexact",
             "-flags:a", "+bitexact", "-f", "asf", path])
    parts = ["intro", ffmpeg, file_bytes(jingle_wav)] + [file_bytes(n) for n in names]
    cache.make(parts, output, produce)
