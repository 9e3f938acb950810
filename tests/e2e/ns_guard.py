"""The check that comes before every mount of the end-to-end run.

The run bind-mounts over /etc/hosts and the CA bundle and puts a tmpfs over
/tmp. That is only safe in a mount namespace of its own whose mounts reach
no other namespace, and a network namespace of its own, so that the fake
services on ports 80 and 443 and the X server are seen by nobody else.
"""

import os


class NotPrivate(Exception):
    pass


def namespace_ids():
    """Returns the (mount, network) namespace ids of this process."""
    return os.readlink("/proc/self/ns/mnt"), os.readlink("/proc/self/ns/net")


def _init_namespace(kind):
    """Returns the namespace id of the machine's first process; None when
    this process may not read it (as in some containers)."""
    try:
        return os.readlink(f"/proc/1/ns/{kind}")
    except OSError:
        return None


def shared_mounts():
    """Returns the mount points of this namespace that propagate to a peer
    group, i.e. whose changes other namespaces would see."""
    shared = []
    with open("/proc/self/mountinfo", encoding="utf-8", errors="replace") as lines:
        for line in lines:
            fields = line.split()
            optional = fields[6 : fields.index("-")]
            if any(tag.startswith("shared:") for tag in optional):
                shared.append(fields[4])
    return shared


def require_private(outer_mnt, outer_net):
    """Raises NotPrivate unless this process runs in a mount and a network
    namespace other than the caller's outside (outer_mnt, outer_net, as
    namespace_ids gave them there) and the machine's, with private
    propagation on every mount."""
    mnt, net = namespace_ids()
    if mnt in (outer_mnt, _init_namespace("mnt")):
        raise NotPrivate(f"mount namespace {mnt} is not a new one")
    if net in (outer_net, _init_namespace("net")):
        raise NotPrivate(f"network namespace {net} is not a new one")
    shared = shared_mounts()
    if shared:
        raise NotPrivate("mounts would propagate out of the namespace: " + " ".join(shared))
