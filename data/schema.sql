-- Schema of the simulation database.
--
-- Text columns compare without regard to letter case (COLLATE NOCASE), truth
-- values are INTEGER 0/1, numbers INTEGER. Tables keep the column order of
-- their owners; file readers and writers take their column lists from here.

-- ===================================================================== meta
-- Data version of the seed and the password verifier.
CREATE TABLE db_meta (
    name  TEXT COLLATE NOCASE PRIMARY KEY,
    value TEXT COLLATE NOCASE
);

-- ======================================================= command-word tree

-- ============================================= devices and loaded network

-- ============================================ interfaces and WAN links

-- ============================================= routing

-- ============================================= switching

-- ============================================= NAT, access lists, DHCP

-- ============================================= IPv6

-- ============================================= designer
