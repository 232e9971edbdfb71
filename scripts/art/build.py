# Runs every drawing of the art: the host's views and screens in host/, then each
# micro-game's own file games/gameN.py (found by name, so a new micro-game's art is only
# its new file). Each drawing writes its files into assets/art/.
import glob, importlib, os, re, sys, time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True   # no __pycache__ left in the source tree
import common


def modules():
    names = ["host." + os.path.basename(p)[:-3] for p in sorted(glob.glob(os.path.join(HERE, "host", "*.py")))]
    games = []
    for p in glob.glob(os.path.join(HERE, "games", "*.py")):
        m = re.fullmatch(r"game([1-9][0-9]*)\.py", os.path.basename(p))
        if not m:
            sys.exit("art: games/ holds one gameN.py per micro-game; %s is not one" % os.path.basename(p))
        games.append((int(m.group(1)), "games." + os.path.basename(p)[:-3]))
    return names + [name for _, name in sorted(games)]


def main():
    t0 = time.time()
    for name in modules():
        importlib.import_module(name)
    for fn in common.ARTWORK:
        common.RUNNING = "%s.%s" % (fn.__module__, fn.__name__)
        fn()
    print("%d files of art written in %.1f s" % (len(common.WRITTEN), time.time() - t0))


if __name__ == "__main__":
    main()
