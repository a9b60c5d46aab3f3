"""python3 -m zorv run APP [--reload] [--shell PATH] [--debug] | pack APP_DIR [--out ZIP]"""

import argparse
import sys

from . import pack as packing
from . import runner


def main(argv=None):
    parser = argparse.ArgumentParser(prog="python3 -m zorv", description=__doc__)
    commands = parser.add_subparsers(dest="command", required=True)
    run = commands.add_parser("run", help="run an application beside the shell")
    run.add_argument("app", help="the application's main file, or its directory (main.py)")
    run.add_argument("--reload", action="store_true",
                     help="restart the program when one of its files changes")
    run.add_argument("--shell", help="the shell program or its bundle directory "
                                     "(default: $%s, then build/bundle)" % runner.SHELL_ENV)
    run.add_argument("--debug", action="store_true", help="the shell's diagnostics on")
    pack = commands.add_parser("pack", help="build the archive the shell unpacks")
    pack.add_argument("app", help="the application directory (with main.py)")
    pack.add_argument("--out", help="the archive to write (default APP/dist/app.zip)")
    pack.add_argument("--no-library", action="store_true",
                      help="leave the zorv library out of the archive")
    args = parser.parse_args(argv)
    try:
        if args.command == "run":
            return runner.run_app(args.app, shell=args.shell, reload=args.reload,
                                  debug=args.debug)
        out = packing.pack(args.app, args.out, with_library=not args.no_library)
        print(out)
        return 0
    except (runner.ShellNotFound, FileNotFoundError, SyntaxError) as error:
        print("zorv: %s" % error, file=sys.stderr)
        return 2


if __name__ == "__main__":
    sys.exit(main())
