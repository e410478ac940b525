#!/usr/bin/env python3
"""Makes the game's content from the sources in data/:

    make_content.py --source data --work build/content --run build/run \\
                    --gobpack build/tools/gobpack/gobpack --xactpack build/tools/xactpack/xactpack

- data/archive/ is the archive's tree of node files; the pictures rendered
  from data/art/, the fonts named in data/content.json (changed where it
  says so, joined into one font collection), the meshes built from
  data/meshes/, the valley terrain's pictures (valley.py), the coast's
  (coast.py) and the lake's and the sky's textures (sky_textures.py) join
  it, and
  gobpack packs it into <run>/brevdata.gob;
- data/music/score.py writes the scores, FluidSynth renders them, the sound
  theme and a synthesizer give the effects, and xactpack makes the banks
  that data/sounds/sounds.txt describes in <run>/data/Sounds;
- the intro clip <run>/intro.wmv.

Every made file is kept in <work>/cache by the hash of its inputs, so a
second run only copies. Standard library only, besides the tools named.
"""

import argparse
import json
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from art import Renderer  # noqa: E402
from coast import make_coast  # noqa: E402
from audio import SoundMaker  # noqa: E402
from cache import Cache, run  # noqa: E402
from font_collection import make_collections  # noqa: E402
from intro import make_intro  # noqa: E402
from figures import make_figures  # noqa: E402
from meshes import make_meshes  # noqa: E402
from valley import make_valley  # noqa: E402
from trees import make_trees  # noqa: E402
from street_textures import make_street_textures  # noqa: E402
from sky_textures import make_sky_textures  # noqa: E402


def fresh(folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)


def make_pictures(plan, source, archive, renderer):
    art = os.path.join(source, "art")
    for entry in plan["textures"]:
        library = entry.get("library")
        renderer.render(os.path.join(art, entry["source"]), os.path.join(archive, entry["output"]),
                        entry.get("width"), entry.get("height"), entry.get("set"),
                        os.path.join(art, library) if library else None)
    for entry in plan["sheets"]:
        renderer.render_sheet(os.path.join(art, entry["source"]),
                              os.path.join(archive, entry["output"]),
                              entry["frames"], entry["columns"], entry.get("animate", {}))


def read_scores(folder):
    scores = {}
    with open(os.path.join(folder, "scores.txt")) as listing:
        for line in listing:
            words = line.split()
            if words[0] == "loop":
                scores[words[1]] = {"cut": (float(words[2]), float(words[3]))}
            elif words[0] == "piece":
                scores[words[1]] = {"length": float(words[2])}
    return scores


def make_sounds(plan, source, work, sounds, maker):
    scores_folder = os.path.join(work, "scores")
    fresh(scores_folder)
    run([sys.executable, os.path.join(source, "music", "score.py"), scores_folder])
    scores = read_scores(scores_folder)
    for wav, midi in plan["music"].items():
        maker.render_midi(os.path.join(scores_folder, midi), os.path.join(sounds, wav),
                          **scores[midi])
    for wav, effect in plan["effects"].items():
        output = os.path.join(sounds, wav)
        if "theme" in effect:
            maker.convert_theme_sound(effect["theme"], output, effect["seconds"])
        else:
            maker.synthesize(effect["synth"], output)
    shutil.copyfile(os.path.join(source, "sounds", "sounds.txt"),
                    os.path.join(sounds, "sounds.txt"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--run", required=True)
    parser.add_argument("--gobpack", required=True)
    parser.add_argument("--xactpack", required=True)
    arguments = parser.parse_args()
    started = time.monotonic()

    with open(os.path.join(arguments.source, "content.json")) as plan_file:
        plan = json.load(plan_file)
    cache = Cache(os.path.join(arguments.work, "cache"))
    renderer = Renderer(cache)
    maker = SoundMaker(cache, plan["soundfont"])

    archive = os.path.join(arguments.work, "archive")
    fresh(archive)
    shutil.copytree(os.path.join(arguments.source, "archive"), archive, dirs_exist_ok=True)
    make_collections(plan["fonts"], archive)
    make_pictures(plan, arguments.source, archive, renderer)
    make_meshes(os.path.join(arguments.source, "meshes"), os.path.join(archive, "data", "meshes"))
    make_figures(os.path.join(arguments.source, "meshes"), os.path.join(archive, "data", "meshes"))
    make_valley(cache, os.path.join(archive, "data", "splines", "talweg.spl"), archive)
    make_coast(cache, os.path.join(archive, "data", "splines", "kueste.spl"), archive)
    make_trees(os.path.join(archive, "data", "textures", "baeume"))
    make_street_textures(cache, os.path.join(archive, "data", "textures", "strassen"))
    make_sky_textures(os.path.join(archive, "data", "textures", "seewelt"))

    sounds = os.path.join(arguments.work, "sounds")
    fresh(sounds)
    make_sounds(plan, arguments.source, arguments.work, sounds, maker)

    intro = plan["intro"]
    make_intro(cache, renderer, os.path.join(arguments.source, "art", intro["source"]),
               intro.get("animate", {}), intro["seconds"], os.path.join(sounds, intro["jingle"]),
               os.path.join(arguments.run, "intro.wmv"), arguments.work)

    os.makedirs(arguments.run, exist_ok=True)
    run([arguments.gobpack, archive, os.path.join(arguments.run, "brevdata.gob")])
    run([arguments.xactpack, os.path.join(sounds, "sounds.txt"),
         os.path.join(arguments.run, "data", "Sounds")])
    shutil.copyfile(os.path.join(arguments.source, "LICENSES"),
                    os.path.join(arguments.run, "LICENSES"))
    print("content made in {:.1f} s ({} made, {} from the cache)".format(
        time.monotonic() - started, cache.misses, cache.hits))


if __name__ == "__main__":
    try:
        main()
    except (RuntimeError, OSError, KeyError, ValueError) as error:
        sys.exit("make_content: {}".format(error))
