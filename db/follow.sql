-- Schema of the follow.db shipped beside the program. The program opens the
-- file read-write and never creates it or its table; the list loader reads
-- the columns by position, so their order is fixed.
CREATE TABLE "关注" (
    "time" TEXT,
    "home" TEXT,
    "exp"  TEXT UNIQUE,
    "msg"  TEXT
);
