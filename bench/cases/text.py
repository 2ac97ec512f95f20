"""Plain text through vostrel-host against cat: the cost of start-up."""
import os


def cases(ctx):
    path = os.path.join(ctx.work, "one-line.txt")
    with open(path, "w") as f:
        f.write("one line of text\n")
    return [Case("one-line .txt", [ctx.host, path], ["cat", path], "cat")]
