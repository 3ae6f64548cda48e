-- The tables of 16pf.mdb.
-- 个性因素: the item bank, one row per item, in table order.
CREATE TABLE 个性因素 (
  题号 INTEGER,
  题目 TEXT,
  答案一 TEXT,
  答案二 TEXT,
  答案三 TEXT,
  答案 TEXT,
  题型 INTEGER
);

-- 用户信息: one test record per saved report. Every field holds the text
-- written into it; the standard scores still aggregate as numbers.
CREATE TABLE 用户信息 (
  姓名 TEXT,
  性别 TEXT,
  年龄 TEXT,
  文化程度 TEXT,
  职业 TEXT,
  年 TEXT,
  月 TEXT,
  日 TEXT,
  兄弟姐妹 TEXT,
  父亲职业 TEXT,
  母亲职业 TEXT,
  A原 TEXT,
  B原 TEXT,
  C原 TEXT,
  E原 TEXT,
  F原 TEXT,
  G原 TEXT,
  H原 TEXT,
  I原 TEXT,
  L原 TEXT,
  M原 TEXT,
  N原 TEXT,
  O原 TEXT,
  Q1原 TEXT,
  Q2原 TEXT,
  Q3原 TEXT,
  Q4原 TEXT,
  A标 TEXT,
  B标 TEXT,
  C标 TEXT,
  E标 TEXT,
  F标 TEXT,
  G标 TEXT,
  H标 TEXT,
  I标 TEXT,
  L标 TEXT,
  M标 TEXT,
  N标 TEXT,
  O标 TEXT,
  Q1标 TEXT,
  Q2标 TEXT,
  Q3标 TEXT,
  Q4标 TEXT,
  测试日期 TEXT,
  编号 TEXT,
  适应与焦虑性 TEXT,
  内向与外向性 TEXT,
  感情用事与安详机警性 TEXT,
  怯懦与果断性 TEXT,
  心理健康人格因素 TEXT,
  专业成就人格因素 TEXT,
  创造力强人格因素 TEXT,
  成长能力人格因素 TEXT
);

-- The statistics read each standard score and the sex from an index of
-- their own instead of whole rows, so a query of one score reads only that
-- narrow index. The sex comes last, so a query by sex alone still reads the
-- table in its own order. The program adds the indexes to a file without
-- them.
CREATE INDEX 用户信息_统计_A标 ON 用户信息 (A标, 性别);
CREATE INDEX 用户信息_统计_B标 ON 用户信息 (B标, 性别);
CREATE INDEX 用户信息_统计_C标 ON 用户信息 (C标, 性别);
CREATE INDEX 用户信息_统计_E标 ON 用户信息 (E标, 性别);
CREATE INDEX 用户信息_统计_F标 ON 用户信息 (F标, 性别);
CREATE INDEX 用户信息_统计_G标 ON 用户信息 (G标, 性别);
CREATE INDEX 用户信息_统计_H标 ON 用户信息 (H标, 性别);
CREATE INDEX 用户信息_统计_I标 ON 用户信息 (I标, 性别);
CREATE INDEX 用户信息_统计_L标 ON 用户信息 (L标, 性别);
CREATE INDEX 用户信息_统计_M标 ON 用户信息 (M标, 性别);
CREATE INDEX 用户信息_统计_N标 ON 用户信息 (N标, 性别);
CREATE INDEX 用户信息_统计_O标 ON 用户信息 (O标, 性别);
CREATE INDEX 用户信息_统计_Q1标 ON 用户信息 (Q1标, 性别);
CREATE INDEX 用户信息_统计_Q2标 ON 用户信息 (Q2标, 性别);
CREATE INDEX 用户信息_统计_Q3标 ON 用户信息 (Q3标, 性别);
CREATE INDEX 用户信息_统计_Q4标 ON 用户信息 (Q4标, 性别);
