"""Actions, control maps and patch operations of the wire protocol."""

import enum


class Action(enum.IntEnum):
    """The first element of every message; the second is the body dict."""

    REGISTER_CLIENT = 1       # client request {session_id, page_name, page}; reply {session_id, page_patch, error}
    PATCH_CONTROL = 2         # to the client: {id, patch}
    CONTROL_EVENT = 3         # from the client: {target, name, data}
    UPDATE_CONTROL = 4        # from the client: {id, props}
    INVOKE_CONTROL_METHOD = 5  # to the client {control_id, call_id, name, args, timeout}; reply {control_id, call_id, result, error}
    SESSION_CRASHED = 6       # to the client: {message}
    PYTHON_OUTPUT = 7         # to the client: {text, is_stderr}


PAGE_ID = 1


def control(type_name, control_id, **props):
    """The wire map of a control: ``{"_c": type, "_i": id, **props}``."""
    data = {"_c": type_name, "_i": control_id}
    data.update(props)
    return data


# Patch operations. A patch is ``[tree_index, op, op, ...]``; a tree index node is
# ``[node_number, {key: child_node, ...}]`` naming the containers that the operations act on
# (keys are property names or list positions).

def op_replace(node, key, value):
    return [0, node, key, value]


def op_add(node, key, value):
    return [1, node, key, value]


def op_remove(node, key):
    return [2, node, key]


def op_move(from_node, from_key, to_node, to_key):
    return [3, from_node, from_key, to_node, to_key]


def patch(tree_index, *ops):
    return [tree_index, *ops]
