#!/usr/bin/python3
"""What a screen reader meets on the accessibility bus (AT-SPI), through pyatspi.

    accessibility_bus.py APPLICATION check ROLE NAME [FIELD=VALUE | FIELD~REGEX]...
    accessibility_bus.py APPLICATION count ROLE NAME COUNT [FIELD=VALUE | FIELD~REGEX]...
    accessibility_bus.py APPLICATION do ROLE NAME ACTION
    accessibility_bus.py APPLICATION listen

check: whether the application shows an object of ROLE (AT-SPI's role name, such as "push button")
       named NAME ("*": any name) whose fields say so; prints what it found. The fields are name,
       description, value (a number), state (one of the object's states, "!" before it: not it) and
       actions (the names of its actions, comma-separated).
count: whether exactly COUNT objects of ROLE named NAME have those fields (0: none has them).
do:    does the object's action of that name ("Press").
listen: prints "listening" once the registry knows of it, then one line per event of the
        application's objects (type, role, name, the event's details), as they come, until ended.

Each command finds the application and the object anew: what it says is what the bus says now.
Exits 0 when the command did what was asked, 1 otherwise.
"""
import re
import sys

import pyatspi
from gi.repository import GLib

def application(name):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == name:
            return app
    print(f"no application {name!r} on the bus", file=sys.stderr)
    return None


def named(role, name):
    return lambda node: node is not None and node.getRoleName() == role and (name == "*" or node.name == name)


def find(app_name, role, name):
    app = application(app_name)
    if app is None:
        return None
    found = pyatspi.findDescendant(app, named(role, name))
    if found is None:
        print(f"{app_name!r} shows no {role} named {name!r}", file=sys.stderr)
    return found


def actions(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def fields(node):
    seen = {
        "name": node.name,
        "role": node.getRoleName(),
        "description": node.description,
        "state": [pyatspi.stateToString(state) for state in node.getState().getStates()],
        "actions": actions(node),
    }
    try:
        seen["value"] = node.queryValue().currentValue
    except NotImplementedError:
        pass
    return seen


def holds(seen, expectation):
    match = re.fullmatch(r"(\w+)(=|~)(.*)", expectation, re.S)
    if not match:
        raise SystemExit(f"not an expectation: {expectation!r}")
    field, how, wanted = match.groups()
    if field == "state":
        negated = wanted.startswith("!")
        return (wanted.lstrip("!") in seen["state"]) != negated
    if field not in seen:
        return False
    if field == "value":
        return abs(seen["value"] - float(wanted)) < 1e-6
    if field == "actions":
        return wanted in seen["actions"] if how == "=" else any(re.search(wanted, a) for a in seen["actions"])
    return seen[field] == wanted if how == "=" else re.search(wanted, seen[field]) is not None


def check(app_name, role, name, expectations):
    node = find(app_name, role, name)
    if node is None:
        return False
    seen = fields(node)
    print(seen)
    failed = [e for e in expectations if not holds(seen, e)]
    for expectation in failed:
        print(f"the {role} {name!r} does not say {expectation!r}", file=sys.stderr)
    return not failed


def count(app_name, role, name, wanted, expectations):
    app = application(app_name)
    if app is None:
        return False
    found = [seen for seen in map(fields, pyatspi.findAllDescendants(app, named(role, name)))
             if all(holds(seen, e) for e in expectations)]
    print(found)
    if len(found) != int(wanted):
        print(f"{len(found)} objects of role {role} named {name!r} say {expectations}, not {wanted}", file=sys.stderr)
    return len(found) == int(wanted)


def do(app_name, role, name, action_name):
    node = find(app_name, role, name)
    if node is None:
        return False
    names = actions(node)
    if action_name not in names:
        print(f"the {role} {name!r} has no action {action_name!r}, only {names}", file=sys.stderr)
        return False
    return bool(node.queryAction().doAction(names.index(action_name)))


def listen(app_name):
    def heard(event):
        source = event.source
        try:
            if source.getApplication().name != app_name:
                return
            role, name = source.getRoleName(), source.name
        except GLib.Error:  # the object left the bus before it could be asked
            return
        print(f"{event.type}\t{role}\t{name}\t{event.detail1}\t{event.any_data}", flush=True)

    pyatspi.Registry.registerEventListener(
        heard, "object:property-change:accessible-name", "object:property-change:accessible-description",
        "object:state-changed", "object:announcement")
    print("listening", flush=True)
    pyatspi.Registry.start()
    return True


def main(argv):
    if len(argv) >= 5 and argv[2] == "check":
        return check(argv[1], argv[3], argv[4], argv[5:])
    if len(argv) >= 6 and argv[2] == "count":
        return count(argv[1], argv[3], argv[4], argv[5], argv[6:])
    if len(argv) == 6 and argv[2] == "do":
        return do(argv[1], argv[3], argv[4], argv[5])
    if len(argv) == 3 and argv[2] == "listen":
        return listen(argv[1])
    raise SystemExit(__doc__)


if __name__ == "__main__":
    sys.exit(0 if main(sys.argv) else 1)
